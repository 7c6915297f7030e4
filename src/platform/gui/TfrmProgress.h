// TfrmProgress: the window that long operations drive. It has no behaviour
// of its own; the caller creates it, sets the caption to the phase of work,
// sets the range, shows it without modality, moves the position after each
// unit while letting events run, and frees it at the end (also on failure).
// The user cannot close it.
//
// Code in the core reaches it through arvo::makeProgress (GuiFrontend).
#pragma once

#include <QDialog>
#include <memory>

class QProgressBar;
namespace Ui {
class TfrmProgress;
}

namespace arvo {

class TfrmProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);
    ~TfrmProgress() override;

    void setCaption(const QString& caption);
    QString caption() const;

    // Bounds of prgBar; a maximum below the minimum is raised to it.
    void setMin(int min);
    void setMax(int max);
    void setRange(int min, int max);
    // Clamped into the range.
    void setPosition(int position);
    int min() const;
    int max() const;
    int position() const;

    QProgressBar* prgBar() const;

public slots:
    // Escape must not close the window either.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmProgress> ui;
};

}  // namespace arvo
