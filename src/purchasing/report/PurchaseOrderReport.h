// The printed purchase order: the vendor, the facility it is sold to and
// the ship-to address at the top of every page, then per line the item, its
// name and manufacturer's number at the order's facility, the unit, the
// quantity, the cost of one single unit and the line's amount (quantity x
// unit size x cost); the order's total closes it.
//
//   writePdf(TqrArvoInventoryPO::build(purchasing::printedOrder(inv, po)), "po.pdf");
#pragma once

#include "purchasing/PurchaseOrders.h"
#include "report/Report.h"

namespace arvo::report {

struct TqrArvoInventoryPO {
    static Layout layout(const purchasing::PrintedOrder& order);
    static Table rows(const purchasing::PrintedOrder& order);
    static Report build(const purchasing::PrintedOrder& order);
};

}  // namespace arvo::report
