// The usage reports' layouts: "Top Usage Items" and "Low Usage Items", per
// item and facility or consolidated over the facilities (rows of
// reporting/UsageReports.h), with the totals of quantity and amount.
//
//   Report r = UsageReport::build(db, options);   // the window and arvoinv alike
#pragma once

#include "platform/Database.h"
#include "report/Report.h"
#include "reporting/UsageReports.h"

namespace arvo::report {

struct UsageReport {
    static Layout layout(const reporting::UsageOptions& options);
    static Report build(db::Database& db, const reporting::UsageOptions& options);
};

}  // namespace arvo::report
