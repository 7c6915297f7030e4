// The reason window of purchase order changes ("Delete PO Item" unless the
// caller sets another caption and prompt): one line of at most 60
// characters, OK and Cancel. Deleting a pending order and taking a line
// out of (or changing it in) a purchase order receipt ask through it.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TfrmDelPOItem;
}

namespace arvo {

class TfrmDelPOItem : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDelPOItem(QWidget* parent = nullptr);
    ~TfrmDelPOItem() override;

    void setPrompt(const QString& caption, const QString& prompt);
    std::string reason() const;
    Ui::TfrmDelPOItem* form() const { return ui.get(); }

    // Asks for a reason; nullopt when cancelled. `show` runs the window
    // (exec() when empty).
    static std::optional<std::string> ask(QWidget* parent, const QString& caption, const QString& prompt,
                                          const std::function<int(QDialog&)>& show = {});

private:
    std::unique_ptr<Ui::TfrmDelPOItem> ui;
};

}  // namespace arvo
