// arvoinv po: purchase orders from a script, with the rules of the windows.
//   po list [--status S]                    the orders, newest first
//   po generate --standing|--low-stock [--facility F] [--vendor V] [--explain]
//                                           the bulk rules, then one order per
//                                           facility and vendor (--explain only
//                                           prints the lines and the numbers
//                                           behind them, writing nothing)
//   po finalize ID                          Open -> Pending
//   po receive ID [--at TIME] [--recalc]    receives all that is still open
//   po print ID (--pdf FILE | --text FILE|-)
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Inventory.h"
#include "cli/Cli.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "platform/DateTime.h"
#include "purchasing/OrderBuilder.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/report/PurchaseOrderReport.h"
#include "store/ItemList.h"
#include "store/POList.h"
#include "store/VendorList.h"

namespace arvo::cli {

namespace {

using namespace arvo::purchasing;

std::string number(double q) {
    std::ostringstream os;
    os << q;
    return os.str();
}

// A store that never ordered has no order tables yet (they are made by the
// first command that writes an order); a reading command, which may not
// make them, finds no orders there.
bool noOrdersYet(tInventory& inv) { return !inv.session().db().tableExists("tInventoryPOList"); }

// Opens the store read-only; an unknown status name is refused after the store is opened but
// before anything is printed.
void list(Context& ctx, const std::string& statusName) {
    tInventory& inv = ctx.inventory(/*writes=*/false);
    View v = View::All;
    if (!statusName.empty()) {
        auto found = viewFromName(statusName);
        if (!found)
            throw std::runtime_error("--status takes all, open, pending, received, deleted or modified, not \"" +
                                     statusName + "\"");
        v = *found;
    }
    // The column header is printed even when there are no orders; its widths match the rows
    // printed below.
    std::cout << std::left << std::setw(8) << "POID" << std::setw(13) << "Status" << std::setw(10) << "Facility"
              << std::setw(8) << "Vendor" << std::setw(7) << "Lines" << std::right << std::setw(14) << "Amount"
              << "  Order Date\n";
    // Checked after the header, so a store that never ordered prints the header alone instead of
    // reading tables that do not exist.
    if (noOrdersYet(inv)) return;
    for (const auto& h : listOrders(inv, v, true)) {
        // Each row builds the printed order to get its line count and its total, shown with two
        // decimals.
        const auto p = printedOrder(inv, h.POID);
        std::cout << std::left << std::setw(8) << h.POID << std::setw(13) << h.Status << std::setw(10) << h.Facility
                  << std::setw(8) << h.VendorID << std::setw(7) << p.lines.size() << std::right << std::setw(14)
                  << p.total.toString(2) << "  " << (h.OrderDate ? formatTimestamp(*h.OrderDate) : "") << '\n';
    }
}

// A facility or vendor of 0 means the option was not given; the options accept only positive
// numbers.
struct GenerateArgs {
    bool standing = false, lowStock = false, explain = false;
    int facility = 0, vendor = 0;
};

void generate(Context& ctx, const GenerateArgs& a) {
    // Opened for writing even with --explain, so the lock is taken in both cases.
    tInventory& inv = ctx.inventory(/*writes=*/true);
    OrderBuilder b(inv, 0, OrderBuilder::Mode::New);
    BulkResult r;
    if (a.standing) {
        // Without a vendor, every vendor's standing orders.
        std::vector<int> vendors;
        // With --vendor only that vendor; otherwise every listed vendor, whose ids come as text
        // and are converted with stoi.
        if (a.vendor) vendors.push_back(a.vendor);
        else
            for (const auto& id : inv.VendorList->GetVendorList()) vendors.push_back(std::stoi(id));
        // Each vendor's result is folded into r: added counts are summed and skipped items
        // appended in vendor order.
        for (int v : vendors) {
            auto one = b.addStanding(v, a.facility);
            r.added += one.added;
            r.skipped.insert(r.skipped.end(), one.skipped.begin(), one.skipped.end());
        }
    } else {
        r = b.addLowStock(a.facility, a.vendor);
    }
    // Skipped items are reported in both modes, before any --explain lines.
    for (const auto& s : r.skipped)
        std::cout << "Skipped item " << store::numberText(s.item) << " at facility " << s.facility << ": " << s.reason
                  << '\n';
    // Returns before generate, so the proposed lines are printed but no order is written.
    if (a.explain) {
        for (const auto& l : b.lines())
            std::cout << "Item " << store::numberText(l.item) << " at facility " << l.facility << " from vendor "
                      << l.vendor << ": " << number(l.orderQty) << " x " << l.unit.name << " ("
                      << number(l.singleUnits()) << " units) at " << l.cost.toString() << " (" << l.explain.text()
                      << ")\n";
        std::cout << r.message() << " (nothing written)\n";
        return;
    }
    std::cout << r.message() << '\n';
    // With no proposed lines, generate is not called and only the bulk message is printed.
    if (b.lines().empty()) return;
    auto g = b.generate();
    // One order per facility and vendor; each is read back to print its facility, vendor and line
    // count.
    for (int po : g.orders) {
        auto h = *inv.POList->GetPO(po);
        std::cout << "Order " << po << ": facility " << h.Facility << ", vendor " << h.VendorID << ", "
                  << inv.POList->PO.GetPOLines(po).size() << " lines\n";
    }
    std::cout << g.message() << '\n';
}

// --at is parsed before the store is opened, so a bad time fails without taking the write lock.
void receive(Context& ctx, int po, const std::string& atText, bool recalc) {
    Timestamp at = nowTimestamp();
    if (!atText.empty()) {
        auto t = parseTimestamp(atText);
        if (!t) throw std::runtime_error("--at: \"" + atText + "\" is not a date and time");
        at = *t;
    }
    tInventory& inv = ctx.inventory(/*writes=*/true);
    costing::LedgerService ledger(inv);
    auto r = receiveFull(inv, ledger, po, at);
    // The line count is read back from the ledger entry that receiving posted.
    const auto n = ledger.lines(r.posted.ledgerId).size();
    std::cout << "Received order " << po << " as entry " << r.posted.ledgerId << " at "
              << formatTimestamp(r.posted.dateTime) << " with " << n << (n == 1 ? " line" : " lines") << ".\n";
    if (r.posted.result.rolled) std::cout << "Snapshots rolled at " << r.posted.result.ledgerCount << " entries.\n";
    // A back-dated entry leaves later costing stale; --recalc replays the pending entries now,
    // otherwise the command to do it is printed.
    if (r.posted.result.backdated) {
        std::cout << "The entry is dated before the latest transaction: it is number " << r.posted.result.position
                  << " of " << r.posted.result.ledgerCount << " in the ledger.\n";
        if (recalc) {
            auto rr = costing::Recalculation(inv, ledger).recalculatePending();
            std::cout << "Recalculated: " << rr.replayed << (rr.replayed == 1 ? " entry" : " entries")
                      << " replayed.\n";
        } else {
            std::cout << "Recalculate with: arvoinv recalc\n";
        }
    }
}

void print(Context& ctx, int po, const std::string& pdf, const std::string& text) {
    // Checked before the store is opened; sets the Usage exit code without throwing.
    if (pdf.empty() && text.empty()) {
        std::cerr << "arvoinv: choose --pdf or --text\n";
        ctx.exitCode = Usage;
        return;
    }
    tInventory& inv = ctx.inventory(/*writes=*/false);
    // A store without order tables gives the same error as an unknown order, and the reading
    // command does not create them.
    if (noOrdersYet(inv)) throw OrderError("PO not found");
    auto h = inv.POList->GetPO(po);
    if (!h) throw OrderError("PO not found");
    if (!isStatus(h->Status, status::Pending)) throw OrderError("Only pending orders can be printed");
    const report::Report r = report::TqrArvoInventoryPO::build(printedOrder(inv, po));
    // --pdf and --text may both be given; each output is then written.
    if (!pdf.empty()) {
        report::writePdf(r, pdf);
        std::cout << "Wrote " << pdf << '\n';
    }
    // A text target of - paginates with the report's own page layout and prints the pages on
    // stdout instead of writing a file.
    if (text == "-") {
        std::cout << report::renderText(report::paginate(r, report::pageLayoutOf(r.layout)));
    } else if (!text.empty()) {
        report::writeText(r, text);
        std::cout << "Wrote " << text << '\n';
    }
}

// po paints pages, so arvoinv starts the offscreen QGuiApplication for it.
const GuiCommandRegistration gui("po");

const CommandRegistration reg([](CLI::App& app, Context& ctx) {
    auto* po = app.add_subcommand("po", "Purchase orders: list, generate, finalize, receive, print");
    // Exactly one of the subcommands below must be given.
    po->require_subcommand(1);

    auto status = std::make_shared<std::string>();
    // add_option returns the option, so option_text applies to --status; the callback is set on
    // the list subcommand earlier in the chain.
    po->add_subcommand("list", "List the orders, newest first")
        ->callback([&ctx, status] { list(ctx, *status); })
        ->add_option("--status", *status, "all, open, pending, received, deleted or modified")
        ->option_text("S");

    auto g = std::make_shared<GenerateArgs>();
    auto* gen = po->add_subcommand("generate", "Order from the items' standing or low stock settings");
    auto* st = gen->add_flag("--standing", g->standing, "The standing orders (of one vendor with --vendor)");
    // excludes makes the parser refuse both flags together; giving neither is caught in the
    // callback.
    gen->add_flag("--low-stock", g->lowStock, "The items at or below their re-order point")->excludes(st);
    // PositiveNumber keeps 0 free to mean that no facility was given.
    gen->add_option("--facility", g->facility, "Only this facility")->option_text("F")->check(CLI::PositiveNumber);
    gen->add_option("--vendor", g->vendor, "Only this vendor")->option_text("V")->check(CLI::PositiveNumber);
    gen->add_flag("--explain", g->explain, "Print the proposed lines and the numbers behind them; write nothing");
    gen->callback([&ctx, g] {
        if (!g->standing && !g->lowStock) {
            std::cerr << "arvoinv: choose --standing or --low-stock\n";
            ctx.exitCode = Usage;
            return;
        }
        generate(ctx, *g);
    });

    // One ID storage serves finalize, receive and print; only one subcommand runs per call, so
    // they do not clash.
    auto id = std::make_shared<int>(0);
    auto* fin = po->add_subcommand("finalize", "Finalize an open order: it becomes pending, ready to print");
    fin->add_option("ID", *id, "The order's number")->required();
    fin->callback([&ctx, id] {
        // Finalizing moves an open order to pending, ready to print.
        tInventory& inv = ctx.inventory(/*writes=*/true);
        finalizeOrder(inv, *id);
        std::cout << "Order " << *id << " is pending.\n";
    });

    auto at = std::make_shared<std::string>();
    auto recalc = std::make_shared<bool>(false);
    auto* rec = po->add_subcommand("receive", "Receive everything still open on a pending order into stock");
    rec->add_option("ID", *id, "The order's number")->required();
    rec->add_option("--at", *at, "Transaction date and time, \"YYYY-MM-DD HH:MM:SS\" (default: now)");
    rec->add_flag("--recalc", *recalc, "Recalculate the inventory right away when the entry is back-dated");
    // Captured copies of the shared pointers keep ID, --at and --recalc alive until the parser has
    // filled them and the callback runs.
    rec->callback([&ctx, id, at, recalc] { receive(ctx, *id, *at, *recalc); });

    auto pdf = std::make_shared<std::string>();
    auto text = std::make_shared<std::string>();
    auto* pr = po->add_subcommand("print", "Print a pending order");
    pr->add_option("ID", *id, "The order's number")->required();
    pr->add_option("--pdf", *pdf, "Write the printed order as PDF to FILE")->option_text("FILE");
    pr->add_option("--text", *text, "Write its pages as plain text to FILE (- for standard output)")
        ->option_text("FILE");
    // Whether an output was chosen is checked inside print, where giving neither is a usage error.
    pr->callback([&ctx, id, pdf, text] { print(ctx, *id, *pdf, *text); });
});

}  // namespace
}  // namespace arvo::cli
