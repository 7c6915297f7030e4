// The report preview window: it previews the pages, writes the exports to
// the file chosen, and reports a file it cannot write through the message
// box helper, naming the file.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "report/gui/ReportPreview.h"
#include "support/TestEnv.h"

namespace arvo {
namespace {

report::Report smallReport(int rows) {
    using namespace report;
    Layout l;
    l.name = "Stock";
    l.pageHeader.lines.push_back(Line{{Cell::printedAt(300), Cell::pageNumber(240)}});
    l.columnHeader.lines.push_back(Line{{Cell::label("Item", 100), Cell::label("Value", 100)}});
    l.detail.lines.push_back(Line{{Cell::field("Item", 100, Format::ItemId).exportAs("Item"),
                                   Cell::field("Value", 100, Format::Money4).exportAs("Value")}});
    l.summary.lines.push_back(Line{{Cell::label("Total", 100), Cell::total("Value", Scope::Running, 100, Format::Money4)}});
    Table t;
    t.columns = {"Item", "Value"};
    for (int i = 1; i <= rows; ++i) t.rows.push_back({double(i), Money::fromWhole(i)});
    return {l, t};
}

// Looks a button up by object name. A missing button records a failure that names it, and the
// function still returns null.
QPushButton* button(ReportPreview& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// The layout is named "Stock", so the window title and the suggested export name both start from
// that name.
TEST(ReportPreview, PreviewsEveryPageAndExportsToTheChosenFile) {
    test::TestEnv env;
    ReportPreview w(smallReport(200));
    w.show();
    EXPECT_EQ(w.windowTitle(), "Stock - Print Preview");
    EXPECT_EQ(w.pageCount(), 4);  // 200 rows of 12 points on a Letter page

    // The chooser stands in for the file dialog. It records the filter and the suggested name it
    // is offered, and answers with a path under the test's root.
    const auto file = env.root() / "stock.csv";
    QString offered;
    w.setFileChooser([&](const QString&, const QString& filter, const QString& suggested) {
        offered = filter + "|" + suggested;
        return QString::fromStdString(file.string());
    });
    QTest::mouseClick(button(w, "btnCsv"), Qt::LeftButton);
    // The suggested file name is the layout name plus the extension of the chosen format.
    EXPECT_EQ(offered, "CSV files (*.csv)|Stock.csv");
    const std::string csv = test::readFile(file);
    // Only cells given an export name become columns, and rows end in CRLF. The first 30
    // characters cover the heading and two rows: 12 + 10 + 8.
    EXPECT_EQ(csv.substr(0, 30), "Item,Value\r\n1,1.0000\r\n2,2.0000");
    // Each successful export adds one notice to the test environment's texts, and that notice
    // names the full path.
    ASSERT_EQ(env.ui().texts().size(), 1u);
    EXPECT_EQ(env.ui().texts()[0], "This report was exported to " + file.string());

    const auto book = env.root() / "stock.xlsx";
    w.setFileChooser([&](const QString&, const QString&, const QString&) { return QString::fromStdString(book.string()); });
    QTest::mouseClick(button(w, "btnExcel"), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::file_size(book) > 0);

    // Cancelling the file dialog writes nothing and says nothing.
    w.setFileChooser([](const QString&, const QString&, const QString&) { return QString(); });
    QTest::mouseClick(button(w, "btnPdf"), Qt::LeftButton);
    // The count is still two, the CSV notice and the Excel notice, because the cancelled PDF added
    // none.
    EXPECT_EQ(env.ui().texts().size(), 2u);

    // Ctrl+L closes, as the close button does.
    w.activateWindow();
    // A key press reaches only an active window, so the test waits for activation before pressing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
    // Closing by the shortcut leaves the dialog's result as Accepted.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST(ReportPreview, AFileThatCannotBeWrittenIsReportedByName) {
    test::TestEnv env;
    // With no rows the preview still has one page.
    ReportPreview w(smallReport(0));
    w.show();
    EXPECT_EQ(w.pageCount(), 1);  // the headers and the empty line
    const std::string file = (env.root() / "no-such-folder" / "stock.pdf").string();
    w.setFileChooser([&](const QString&, const QString&, const QString&) { return QString::fromStdString(file); });
    QTest::mouseClick(button(w, "btnPdf"), Qt::LeftButton);
    // The failure goes to the message list as one error, not to the notice texts.
    ASSERT_EQ(env.ui().messages.size(), 1u);
    EXPECT_EQ(env.ui().messages[0].type, MsgType::Error);
    EXPECT_NE(env.ui().messages[0].text.find("Cannot write " + file), std::string::npos) << env.ui().messages[0].text;
    // The failed export leaves no partial file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ReportPreview, APrinterThatFailsIsReported) {
    test::TestEnv env;
    ReportPreview w(smallReport(3));
    // A QPrinter set to PDF output writes to a file, so the print path runs without a real
    // printer.
    QPrinter good;
    good.setOutputFormat(QPrinter::PdfFormat);
    good.setOutputFileName(QString::fromStdString((env.root() / "printed.pdf").string()));
    // On success printOn returns true and shows no message.
    EXPECT_TRUE(w.printOn(good));
    EXPECT_GT(std::filesystem::file_size(env.root() / "printed.pdf"), 0u);
    EXPECT_TRUE(env.ui().messages.empty());

    QPrinter bad;  // a printer whose output cannot be opened
    bad.setOutputFormat(QPrinter::PdfFormat);
    bad.setOutputFileName(QString::fromStdString((env.root() / "no-such-folder" / "printed.pdf").string()));
    // When the printer's output cannot be opened, printOn returns false and reports one error.
    EXPECT_FALSE(w.printOn(bad));
    ASSERT_EQ(env.ui().messages.size(), 1u);
    EXPECT_EQ(env.ui().messages[0].type, MsgType::Error);
    // An rfind starting at position 0 checks that the text begins with this prefix.
    EXPECT_EQ(env.ui().messages[0].text.rfind("The report was not printed: ", 0), 0u) << env.ui().messages[0].text;
}

}  // namespace
}  // namespace arvo
