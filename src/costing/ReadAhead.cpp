#include "costing/ReadAhead.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

#include "costing/LineKinds.h"
#include "store/Catalogue.h"

namespace arvo::costing {

namespace {

using db::StepGuard;

using PostedReader = LedgerLine (*)(const db::Statement&);

// The reader of one kind's posted columns, chosen once per kind.
PostedReader postedReader(EntryType type) {
    return kinds::withLineType<PostedReader>(type, []<class L>(std::type_identity<L>) -> PostedReader {
        return [](const db::Statement& st) -> LedgerLine { return kinds::readPostedLine<L>(st); };
    });
}

}  // namespace

void LineReadAhead::read(const std::vector<const LedgerHeader*>& entries) {
    // A line read, with its entry, its rowid and its place in the entry.
    struct Read {
        std::int64_t ledgerId;
        std::int64_t rowid;
        kinds::LineOrderKey order;
        LedgerLine line;
    };
    std::vector<Read> read;
    std::vector<std::uint32_t> order;
    for (const kinds::LineKind& kind : kinds::lineKinds()) {
        std::vector<std::int64_t> ids;
        for (const LedgerHeader* h : entries)
            if (h->Type == kind.type && !lines_.count(h->LedgerID)) ids.push_back(h->LedgerID);
        if (ids.empty()) continue;
        const auto& def = store::table(kind.table);
        const std::string& columns = kind.postedColumns;
        const PostedReader readPosted = postedReader(kind.type);
        // The entries of one kind whose spans are sorted and merged together:
        // a replay's read-ahead (kEntries) is one chunk.
        constexpr size_t kChunk = static_cast<size_t>(kEntries);
        for (size_t from = 0; from < ids.size(); from += kChunk) {
            const size_t n = std::min(kChunk, ids.size() - from);
            std::vector<std::int64_t> wanted(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                             ids.begin() + static_cast<std::ptrdiff_t>(from + n));
            std::sort(wanted.begin(), wanted.end());
            wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
            // Where each entry's lines lie by rowid: its first and last from
            // the entry index (which holds the rowid), one search each.
            // Lines entered together lie together: the spans of the entries
            // are then merged and read straight from the table, the lines of
            // other entries in them passed over, instead of finding every
            // line's row from the index. An entry whose lines lie far apart
            // (more than twice as many other rows between them, counted when
            // its span is wide) is read through the index instead.
            const std::string t = def.quotedName();
            auto& span = statements_.get("SELECT (SELECT min(rowid) FROM " + t + " WHERE LedgerID = ?1), (SELECT max(rowid) FROM " + t + " WHERE LedgerID = ?1)");
            std::vector<std::pair<std::int64_t, std::int64_t>> spans;  // of the entries read by range
            std::vector<std::int64_t> byRange, byIndex;                  // ascending
            std::int64_t expected = 0;
            for (std::int64_t id : wanted) {
                std::int64_t lo = 0, hi = 0;
                {
                    span.bind(1, id);
                    StepGuard guard(span);
                    if (!span.step() || span.isNull(0)) continue;  // no lines
                    lo = span.getInt(0);
                    hi = span.getInt(1);
                }
                // A span this narrow is read as it is, without counting its
                // entry's lines: at ten lines an entry it passes over at most
                // about five other entries' lines, fewer rows than the count
                // query's own index search reads.
                constexpr std::int64_t kSlack = 64;
                if (hi - lo >= kSlack) {
                    auto& count = statements_.get("SELECT count(*) FROM " + t + " WHERE LedgerID = ?1");
                    count.bind(1, id);
                    StepGuard guard(count);
                    const std::int64_t lines = count.step() ? count.getInt(0) : 0;
                    if (hi - lo >= 2 * lines + kSlack) {
                        byIndex.push_back(id);
                        expected += lines;
                        continue;
                    }
                }
                spans.emplace_back(lo, hi);
                byRange.push_back(id);
                expected += hi - lo + 1;
            }
            // Spans that overlap or lie at most this many rows apart are read
            // as one: stepping over 16 rows (under two entries of ten lines,
            // on the same or the next leaf page) costs less than starting a
            // new range search from the root of the table.
            constexpr std::int64_t kGap = 16;
            std::sort(spans.begin(), spans.end());
            std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
            for (const auto& sp : spans) {
                if (!ranges.empty() && sp.first <= ranges.back().second + 1 + kGap)
                    ranges.back().second = std::max(ranges.back().second, sp.second);
                else
                    ranges.push_back(sp);
            }
            read.clear();
            read.reserve(static_cast<size_t>(expected));
            auto take = [&](db::Statement& st, bool filter) {
                StepGuard guard(st);
                const int rowidCol = st.columnCount() - 1;
                while (st.step()) {
                    const std::int64_t id = st.getInt(0);  // LedgerID
                    if (filter && !std::binary_search(byRange.begin(), byRange.end(), id)) continue;
                    LedgerLine line = readPosted(st);
                    const kinds::LineOrderKey key = kinds::facilityItemOrder(line);
                    read.push_back({id, st.getInt(rowidCol), key, std::move(line)});
                }
            };
            if (!ranges.empty()) {
                auto& st = statements_.get("SELECT " + columns + ", rowid FROM " + t + " WHERE rowid BETWEEN ?1 AND ?2");
                for (const auto& [lo, hi] : ranges) {
                    st.bind(1, lo).bind(2, hi);
                    take(st, true);
                }
            }
            if (!byIndex.empty()) {
                auto& st = statements_.get("SELECT " + columns + ", rowid FROM " + t + " WHERE LedgerID = ?1");
                for (std::int64_t id : byIndex) {
                    st.bind(1, id);
                    take(st, false);
                }
            }
            // Each entry's lines in the order of its kind's posting (as the
            // entry index "FacItemIndex" gives them) (the key is
            // unique within an entry, so the order is total).
            order.resize(read.size());
            for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
            std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
                return std::tie(read[a].ledgerId, read[a].order) < std::tie(read[b].ledgerId, read[b].order);
            });
            size_t k = 0;
            for (std::int64_t id : wanted) {  // entries without lines too
                auto& lines = lines_[id];
                auto& rowids = rowids_[id];
                lines.clear();
                rowids.clear();
                size_t end = k;
                while (end < order.size() && read[order[end]].ledgerId == id) ++end;
                lines.reserve(end - k);
                rowids.reserve(end - k);
                for (; k < end; ++k) {
                    lines.push_back(std::move(read[order[k]].line));
                    rowids.push_back(read[order[k]].rowid);
                }
            }
        }
    }
}

void LineReadAhead::give(std::vector<ReadLine> lines, bool withStoredValues) {
    std::vector<std::pair<kinds::LineOrderKey, std::uint32_t>> order;  // within the entry
    order.reserve(lines.size());
    for (std::uint32_t k = 0; k < lines.size(); ++k) order.emplace_back(kinds::facilityItemOrder(lines[k].line), k);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return std::tie(lines[a.second].ledgerId, a.first) < std::tie(lines[b.second].ledgerId, b.first);
    });
    for (const auto& [key, k] : order) {
        lines_[lines[k].ledgerId].push_back(std::move(lines[k].line));
        rowids_[lines[k].ledgerId].push_back(lines[k].rowid);
        if (withStoredValues) valued_.insert(lines[k].ledgerId);
    }
}

bool LineReadAhead::take(std::int64_t ledgerId, std::vector<LedgerLine>& lines, std::vector<std::int64_t>& rowids,
                         bool* storedValues) {
    auto it = lines_.find(ledgerId);
    if (it == lines_.end()) return false;
    const bool valued = valued_.erase(ledgerId) > 0;
    if (storedValues) *storedValues = valued;
    lines = std::move(it->second);
    lines_.erase(it);
    rowids.clear();
    if (auto r = rowids_.find(ledgerId); r != rowids_.end()) {
        if (r->second.size() == lines.size()) rowids = std::move(r->second);
        rowids_.erase(r);
    }
    return true;
}

}  // namespace arvo::costing
