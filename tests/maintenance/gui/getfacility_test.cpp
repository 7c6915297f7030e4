/*
 * Checks the facility picker: after setFacilities gets parallel id and name lists, its id and name
 * drop-downs follow each other, the first facility is chosen at start, and Ctrl+O accepts with the
 * chosen id.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "maintenance/gui/TfrmArvoInventoryGetFacility.h"

using arvo::maint::TfrmArvoInventoryGetFacility;

TEST(FacilityPicker, BothListsShowTheSameEntryAndOkReturnsItsIdentifier) {
    TfrmArvoInventoryGetFacility w;
    EXPECT_EQ(w.windowTitle(), "Facility Selection");
    // Index i of the id list pairs with index i of the name list, so 7 is "South".
    w.setFacilities({3, 7, 9}, {"North", "South", "West"});
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* ids = w.findChild<QComboBox*>("cbxID");
    auto* names = w.findChild<QComboBox*>("cbxName");
    EXPECT_EQ(w.chosenFacility(), 3);
    names->setCurrentIndex(2);
    EXPECT_EQ(ids->currentText(), "9");
    ids->setCurrentIndex(1);
    EXPECT_EQ(names->currentText(), "South");
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.chosenFacility(), 7);
}
