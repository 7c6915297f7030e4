// Golden text of the master-list printouts: the chosen-fields layout of
// facilities and the department layout, over a range.
#include <QLocale>
#include <gtest/gtest.h>

#include "report/MasterPrints.h"
#include "store/Catalogue.h"

namespace arvo::report {
namespace {

class MasterPrints : public ::testing::Test {
protected:
    db::Database db = db::Database::memory();
    void SetUp() override {
        store::checkTable(db, store::table("tInventoryFacilityList"));
        store::checkTable(db, store::table("tInventoryDepartmentList"));
        db.exec("INSERT INTO tInventoryFacilityList (FacilityID, FacilityName, Phone, City, Comment2) VALUES "
                "(1, 'Main Street', '555-0101', 'Springfield', 'Open Sundays'),"
                "(2, 'O''Brien Mall', '555-0102', 'Shelbyville', ''),"
                "(7, 'Outside the range', '', '', '')");
        db.exec("INSERT INTO tInventoryDepartmentList (DepartmentID, DepartmentName, Comment1, Comment3) VALUES "
                "(10, 'Grocery', 'Dry goods', 'Aisles 1-4'), (20, 'Dairy', '', 'Cold room')");
    }
    std::string text(const Report& r) {
        RenderOptions o;
        o.locale = QLocale::c();
        o.printedAt = makeTimestamp(2024, 3, 2, 8, 0);
        return renderText(paginate(r, pageLayoutOf(r.layout), o));
    }
};

TEST_F(MasterPrints, FacilitiesWithPhoneAndSecondCommentPrintOneRowOfSlotsAndOneCommentRow) {
    MasterPrintOptions o;
    o.fields = (1u << 10) | (1u << 15);  // "Phone", "Comment 2"
    o.from = 1;
    o.to = 5;
    EXPECT_EQ(text(buildMasterPrint(db, keys::Entity::Facility, o)),
              "--- Page 1 of 1 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 1\n"
              "title: Facilities\n"
              "detail: 1 | Main Street\n"
              "detail: Phone: | 555-0101\n"
              "detail: Comment 2: | Open Sundays\n"
              "detail: 2 | O'Brien Mall\n"
              "detail: Phone: | 555-0102\n"
              "detail: Comment 2:\n");
}

TEST_F(MasterPrints, DepartmentsPrintIdentifierNameAndTheChosenComments) {
    MasterPrintOptions o;
    o.fields = (1u << 2) | (1u << 4);  // "Comment 1", "Comment 3"
    o.from = 1;
    o.to = 999999999;
    EXPECT_EQ(text(buildMasterPrint(db, keys::Entity::Department, o)),
              "--- Page 1 of 1 ---\n"
              "page header: Printed: 2 Mar 2024 08:00:00 | Page: 1 of 1\n"
              "title: Departments\n"
              "detail: 10 | Grocery\n"
              "detail: Comment 1: | Dry goods\n"
              "detail: Comment 3: | Aisles 1-4\n"
              "detail: 20 | Dairy\n"
              "detail: Comment 1:\n"
              "detail: Comment 3: | Cold room\n");
}

TEST_F(MasterPrints, AllFieldsPrintEveryFieldAndAnEmptyRangeSaysSo) {
    MasterPrintOptions o;
    o.allFields = true;
    o.from = 2;
    o.to = 2;
    const std::string t = text(buildMasterPrint(db, keys::Entity::Facility, o));
    EXPECT_NE(t.find("detail: City: | Shelbyville | State:\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("Main Street"), std::string::npos) << t;
    o.from = 3;
    o.to = 6;
    EXPECT_NE(text(buildMasterPrint(db, keys::Entity::Facility, o)).find("No records in the range."), std::string::npos);
}

}  // namespace
}  // namespace arvo::report
