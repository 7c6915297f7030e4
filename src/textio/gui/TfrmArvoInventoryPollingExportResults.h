// The results window of the text imports (and, later, of the polling
// exchanges): a caption, a title and the read-only lines of the results.
// GuiResults is the textio::Results that fills it and shows it when an
// import ends with lines to show.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "controls/ModalRunner.h"
#include "textio/Results.h"

namespace Ui {
class TfrmArvoInventoryPollingExportResults;
}

namespace arvo::textio {

class TfrmArvoInventoryPollingExportResults : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryPollingExportResults(QWidget* parent = nullptr);
    ~TfrmArvoInventoryPollingExportResults() override;

    void setTitle(const QString& title);
    void addLine(const QString& line);
    QString text() const;

private:
    std::unique_ptr<Ui::TfrmArvoInventoryPollingExportResults> ui;
};

class GuiResults : public Results {
public:
    explicit GuiResults(QWidget* parent) : parent_(parent) {}
    // Shows the window; defaults to QDialog::exec().
    ModalRunner showModal;

protected:
    void present() override;

private:
    QWidget* parent_;
};

}  // namespace arvo::textio
