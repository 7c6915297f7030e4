// arvoinv post KIND FILE --at TIME [--header]: one ledger entry from a
// comma-delimited file, checked row by row with the entry windows' own add
// checks and messages, then created and committed in one transaction
// through the same ledger service the windows use. Any bad row refuses the
// whole entry and nothing is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <sstream>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "cli/Cli.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "entry/EntryDraft.h"
#include "entry/LineChecks.h"
#include "store/Catalogue.h"
#include "store/SuperItemList.h"
#include "textio/KDB2Text.h"
#include "textio/TextFormat.h"
#include "store/ItemState.h"

namespace arvo::cli {

namespace {

using namespace arvo::costing;

struct KindSpec {
    const char* word;
    EntryType type;
    std::vector<const char*> columns;  // in file order
    bool lastOptional;                 // the last column (CostPer) may be left out
};

const std::vector<KindSpec>& kinds() {
    static const std::vector<KindSpec> k = {
        {"receive", EntryType::Receive, {"ItemID", "Facility", "ReceiveQ", "TotalAmount"}, false},
        {"sales", EntryType::Sales, {"ItemID", "FacilityID", "SalesQty", "SalesAmt"}, false},
        {"adjust", EntryType::Adjust, {"ItemID", "Facility", "AdjustQ", "Reason", "CostPer"}, true},
        {"transfer", EntryType::Transfer, {"ItemID", "FacilityID", "ToFacility", "TransferQty", "CostPer"}, true},
        {"physical", EntryType::Physical, {"ItemID", "FacilityID", "NewQty", "CostPer"}, true},
        {"supertransfer", EntryType::SuperManualTransfer,
         {"FromItemID", "ToItemID", "FacilityID", "TransferQty", "CostPer"}, true},
    };
    return k;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One line of the file: fields separated by commas, each optionally in
// double quotes (a doubled quote inside stands for one). `unclosed` tells
// of a quote left open at the end of the line.
std::vector<std::string> splitLine(const std::string& line, bool& unclosed) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"' && trim(cur).empty()) {
            cur.clear();
            quoted = wasQuoted = true;
        } else if (c == ',') {
            out.push_back(wasQuoted ? cur : trim(cur));
            cur.clear();
            wasQuoted = false;
        } else {
            cur += c;
        }
    }
    out.push_back(wasQuoted ? cur : trim(cur));
    unclosed = quoted;
    return out;
}

// The input's bytes, read whole before the store is opened (and so before
// its write lock is taken): a regular file, links followed, or "-" for
// standard input. A device, a FIFO or a socket is refused without being
// read, and so is a line longer than the text import takes, so that no
// input can keep the command reading without bound.
std::string readInput(const std::string& file) {
    const std::string name = file == "-" ? std::string("standard input") : "\"" + file + "\"";
    int fd = 0;
    if (file != "-") {
        // Not blocking on open: a FIFO without a writer is refused, not waited for.
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("Cannot read the file " + name + ": " + std::strerror(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const bool folder = S_ISDIR(st.st_mode);
            ::close(fd);
            if (folder) throw std::runtime_error(name + " is a folder, not a file of lines");
            throw std::runtime_error(name + " is not a regular file; give a file, or - for standard input");
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    std::string bytes;
    std::vector<char> buf(1 << 16);
    size_t lineLength = 0, lineNo = 1;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = std::strerror(errno);
            if (fd != 0) ::close(fd);
            throw std::runtime_error("Cannot read " + name + ": " + why);
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[static_cast<size_t>(i)] == '\n') {
                ++lineNo;
                lineLength = 0;
            } else if (++lineLength > textio::kMaxLineBytes) {
                if (fd != 0) ::close(fd);
                throw std::runtime_error("Line " + std::to_string(lineNo) + " of " + name + " is longer than " +
                                         std::to_string(textio::kMaxLineBytes) + " bytes; nothing was posted");
            }
        }
        bytes.append(buf.data(), static_cast<size_t>(n));
    }
    if (fd != 0) ::close(fd);
    return bytes;
}

struct BadValue {
    std::string text;
};

// The text import's number reader, so that a file that imports also posts
// ("1e3" alike in both); "nan", "inf" and numbers outside the entry fields'
// ranges are refused with the field named.
double number(const std::string& text, const char* field) {
    std::string t = trim(text);
    if (t.empty()) return 0;
    try {
        return textio::parseNumber(t, field);
    } catch (const textio::ValueError& e) {
        throw BadValue{std::string(e.what()) + " for " + field};
    }
}

int integer(const std::string& text, const char* field) {
    std::string t = trim(text);
    if (t.empty()) return 0;
    long v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size() || v < INT32_MIN || v > INT32_MAX)
        throw BadValue{"\"" + t + "\" is not a valid facility for " + field};
    return static_cast<int>(v);
}

std::optional<Money> money(const std::string& text, const char* field) {
    std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    try {
        return Money::parse(t);
    } catch (const MoneyError&) {
        throw BadValue{"\"" + t + "\" is not a valid amount for " + field};
    }
}

struct Row {
    int lineNo = 0;
    std::map<std::string, std::string> values;  // column name -> text
    const std::string& operator[](const char* c) const {
        static const std::string empty;
        auto it = values.find(c);
        return it == values.end() ? empty : it->second;
    }
};

// Reads the rows; throws std::runtime_error for a file or header problem,
// collects per-row shape problems in `bad`.
std::vector<Row> readRows(const std::string& file, const KindSpec& kind, bool header,
                          std::vector<std::string>& bad) {
    // Read as the text files are: UTF-8, or Windows-1252 when the file as a
    // whole is not valid UTF-8, so that no text that is not UTF-8 is stored.
    std::string bytes = readInput(file);
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    std::istringstream text(textio::toUtf8(bytes));
    std::vector<const char*> order = kind.columns;
    size_t required = kind.columns.size() - (kind.lastOptional ? 1 : 0);
    std::vector<Row> rows;
    std::string line;
    int lineNo = 0;
    bool headerRead = !header;
    while (std::getline(text, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trim(line).empty()) continue;
        bool unclosed = false;
        auto fields = splitLine(line, unclosed);
        // A NUL is no text, and an open quote would swallow the separators after it.
        if (line.find('\0') != std::string::npos || unclosed) {
            if (!headerRead)
                throw std::runtime_error(std::string("The header line ") +
                                         (unclosed ? "leaves a quote open" : "holds a NUL byte"));
            bad.push_back("line " + std::to_string(lineNo) + ": " +
                          (unclosed ? "a quote is left open" : "a NUL byte, which no text holds"));
            continue;
        }
        if (!headerRead) {
            headerRead = true;
            order.clear();
            for (const auto& name : fields) {
                auto it = std::find_if(kind.columns.begin(), kind.columns.end(),
                                       [&](const char* c) { return lower(c) == lower(name); });
                if (it == kind.columns.end())
                    throw std::runtime_error("The header names \"" + name + "\", which is not a field of " +
                                             kind.word + " lines");
                if (std::find(order.begin(), order.end(), *it) != order.end())
                    throw std::runtime_error("The header names " + std::string(*it) + " twice");
                order.push_back(*it);
            }
            for (size_t c = 0; c < required; ++c)
                if (std::find(order.begin(), order.end(), kind.columns[c]) == order.end())
                    throw std::runtime_error(std::string("The header lacks the field ") + kind.columns[c]);
            required = 0;  // every named column is there
            continue;
        }
        if (fields.size() > order.size() || fields.size() < (header ? order.size() : required)) {
            bad.push_back("line " + std::to_string(lineNo) + ": expected " +
                          (header || required == order.size() ? std::to_string(order.size())
                                                              : std::to_string(required) + " or " +
                                                                    std::to_string(order.size())) +
                          " values, found " + std::to_string(fields.size()));
            continue;
        }
        Row r;
        r.lineNo = lineNo;
        for (size_t c = 0; c < fields.size(); ++c) r.values[order[c]] = fields[c];
        rows.push_back(std::move(r));
    }
    if (header && !headerRead) throw std::runtime_error("The file has no header line");
    return rows;
}

// The row as the fields of a line of its kind, for the shared line rules.
entry::LineInput inputOf(const KindSpec& kind, const Row& row) {
    entry::LineInput in;
    switch (kind.type) {
    case EntryType::Receive: {
        ReceiveLine l;
        l.ItemID = number(row["ItemID"], "ItemID");
        l.Facility = integer(row["Facility"], "Facility");
        l.ReceiveQ = number(row["ReceiveQ"], "ReceiveQ");
        l.TotalAmount = money(row["TotalAmount"], "TotalAmount").value_or(Money());
        in.line = l;
        break;
    }
    case EntryType::Sales: {
        SalesLine l;
        l.ItemID = number(row["ItemID"], "ItemID");
        l.FacilityID = integer(row["FacilityID"], "FacilityID");
        l.SalesQty = number(row["SalesQty"], "SalesQty");
        l.SalesAmt = money(row["SalesAmt"], "SalesAmt").value_or(Money());
        in.line = l;
        break;
    }
    case EntryType::Adjust: {
        AdjustLine l;
        l.ItemID = number(row["ItemID"], "ItemID");
        l.Facility = integer(row["Facility"], "Facility");
        l.AdjustQ = number(row["AdjustQ"], "AdjustQ");
        l.Reason = trim(row["Reason"]);
        in.cost = money(row["CostPer"], "CostPer");
        in.line = l;
        break;
    }
    case EntryType::Transfer: {
        TransferLine l;
        l.ItemID = number(row["ItemID"], "ItemID");
        l.FromFacility = integer(row["FacilityID"], "FacilityID");
        l.ToFacility = integer(row["ToFacility"], "ToFacility");
        l.TransferQty = number(row["TransferQty"], "TransferQty");
        in.cost = money(row["CostPer"], "CostPer");
        in.line = l;
        break;
    }
    case EntryType::Physical: {
        PhysicalLine l;
        l.ItemID = number(row["ItemID"], "ItemID");
        l.FacilityID = integer(row["FacilityID"], "FacilityID");
        l.New.Qty = number(row["NewQty"], "NewQty");
        in.cost = money(row["CostPer"], "CostPer");
        in.line = l;
        break;
    }
    case EntryType::SuperManualTransfer: {
        SuperManualTransferLine l;
        l.FromItemID = number(row["FromItemID"], "FromItemID");
        l.ToItemID = number(row["ToItemID"], "ToItemID");
        l.FacilityID = integer(row["FacilityID"], "FacilityID");
        l.TransferQty = number(row["TransferQty"], "TransferQty");
        in.cost = money(row["CostPer"], "CostPer");
        in.line = l;
        break;
    }
    }
    return in;
}

// The message of the first rule the row breaks, or the line to add. The
// questions of the windows are asked on the terminal, but a fraction of a
// unit of an item that is not scalable is taken only with --allow-fractions.
struct Checked {
    std::string message;
    std::optional<LedgerLine> line = std::nullopt;
};

Checked checkRow(const KindSpec& kind, const Row& row, LedgerService& ledger, tInventory& inv, bool allowFractions) {
    auto c = entry::checkLine(ledger, inv, inputOf(kind, row));
    if (c.fault) return {c.fault->message};
    for (const auto& q : c.questions) {
        if (q.kind == entry::LineQuestion::Kind::Fraction) {
            if (allowFractions) continue;
            return {q.text + " No (--allow-fractions takes it)"};
        }
        if (LogMessageDlg(q.text, q.type, Btn::YesNo) != Mr::Yes) return {q.text + " No"};
    }
    return {{}, c.line};
}

struct PostArgs {
    std::string kind, file, at;
    bool header = false;
    bool recalc = false;
    bool allowFractions = false;
    bool future = false;
};

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto args = std::make_shared<PostArgs>();
    auto* post = app.add_subcommand("post", "Create and post one ledger entry from a comma-delimited file");
    std::vector<std::string> words;
    for (const auto& k : kinds()) words.push_back(k.word);
    post->add_option("KIND", args->kind, "receive, sales, adjust, transfer, physical or supertransfer")
        ->required()
        ->check(CLI::IsMember(words));
    post->add_option("FILE", args->file, "The lines, one per row (- reads standard input)")->required();
    post->add_option("--at", args->at, "Transaction date and time, \"YYYY-MM-DD HH:MM:SS\"")->required();
    post->add_flag("--header", args->header, "The first line names the fields (in any order)");
    post->add_flag("--future", args->future, "Take a time more than a day ahead of the clock");
    post->add_flag("--allow-fractions", args->allowFractions,
                   "Take a fraction of a unit of an item that is not scalable");
    post->add_flag("--recalc", args->recalc, "Recalculate the inventory right away when the entry is back-dated");
    post->footer(
        "Columns: receive ItemID,Facility,ReceiveQ,TotalAmount; sales ItemID,FacilityID,SalesQty,SalesAmt;\n"
        "adjust ItemID,Facility,AdjustQ,Reason[,CostPer]; transfer ItemID,FacilityID,ToFacility,TransferQty[,CostPer];\n"
        "physical ItemID,FacilityID,NewQty[,CostPer]; supertransfer FromItemID,ToItemID,FacilityID,TransferQty[,CostPer].\n"
        "An empty CostPer means the item's current cost per unit under the costing system.");
    post->callback([args, &ctx] {
        const KindSpec& kind = *std::find_if(kinds().begin(), kinds().end(),
                                             [&](const KindSpec& k) { return args->kind == k.word; });
        auto at = parseTimestamp(args->at);
        if (!at) throw std::runtime_error("--at: \"" + args->at + "\" is not a date and time");
        // Every entry after one dated far ahead would be back-dated.
        if (*at > nowTimestamp() + kMsPerDay && !args->future)
            throw std::runtime_error("--at: " + args->at +
                                     " is more than a day ahead of the clock; add --future to post it");

        // The whole input is read and its shape checked before the store is opened for writing.
        std::vector<std::string> bad;
        auto rows = readRows(args->file, kind, args->header, bad);
        if (rows.empty() && bad.empty())
            throw std::runtime_error("\"" + args->file + "\" has no lines to post; nothing was posted");

        tInventory& inv = ctx.inventory(/*writes=*/true);
        LedgerService ledger(inv);

        entry::EntryDraft draft(kind.type);
        std::map<size_t, int> fileLineOf;  // draft line -> file line
        for (const auto& row : rows) {
            Checked c;
            try {
                c = checkRow(kind, row, ledger, inv, args->allowFractions);
            } catch (const BadValue& e) {
                c.message = e.text;
            }
            // A window edits the line of the same item and facility; a file
            // that names it twice is more likely wrong than meant.
            if (c.line)
                if (auto same = draft.find(*c.line))
                    c.message = "the same item and facility as line " + std::to_string(fileLineOf[*same]);
            if (!c.message.empty()) {
                bad.push_back("line " + std::to_string(row.lineNo) + ": " + c.message);
                continue;
            }
            fileLineOf[draft.put(*c.line).first] = row.lineNo;
        }
        if (!bad.empty()) {
            std::sort(bad.begin(), bad.end(), [](const std::string& a, const std::string& b) {
                auto n = [](const std::string& s) { return std::atoi(s.c_str() + 5); };
                return n(a) < n(b);
            });
            for (const auto& b : bad) std::cerr << b << '\n';
            std::cerr << "Nothing was posted.\n";
            ctx.exitCode = Failure;
            return;
        }

        // The road of the windows: one transaction for the entry and its
        // lines, the marker raised with them when the entry is back-dated.
        const entry::PostedEntry posted = entry::postDraft(ledger, draft, *at);
        const CommitResult& r = posted.result;
        std::cout << "Posted entry " << posted.ledgerId << " (" << defaultDescriptor(kind.type) << ") at "
                  << formatTimestamp(posted.dateTime) << " with " << draft.size()
                  << (draft.size() == 1 ? " line" : " lines") << ".\n";
        if (r.rolled) std::cout << "Snapshots rolled at " << r.ledgerCount << " entries.\n";
        if (r.backdated) {
            std::cout << "The entry is dated before the latest transaction: it is number " << r.position << " of "
                      << r.ledgerCount << " in the ledger.\n";
            if (args->recalc) {
                RecalcResult rr = Recalculation(inv, ledger).recalculatePending();
                std::cout << "Recalculated: " << rr.replayed << (rr.replayed == 1 ? " entry" : " entries")
                          << " replayed.\n";
            } else {
                std::cout << "Recalculate with: arvoinv recalc\n";
            }
        }
    });
});

}  // namespace
}  // namespace arvo::cli
