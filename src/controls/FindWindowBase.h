// FindWindowBase: what every find window shares. The user fills in
// criteria and searches (the Search button, or Enter in any criterion
// field); the rows found fill the results grid with the first one chosen
// and OK enabled, or the window's no-result message is shown and OK stays
// disabled. OK, a double click on a row, or a key typed in the results
// grid (Enter or a character; the arrows still move) takes the current row
// and closes the window with OK. Ctrl+O and Ctrl+L are OK and Cancel.
//
// A subclass sets up its form, calls setupFind() with the form's grid and
// buttons, runs its query in search() and hands the model to
// showResults(), and reads the chosen row's key in takeRow().
#pragma once

#include <QDialog>
#include <string>

class QAbstractItemModel;
class QPushButton;
class QTableView;

namespace arvo {

class FindWindowBase : public QDialog {
    Q_OBJECT

public:
    // Runs the search with the criteria as filled in.
    virtual void search() = 0;

protected:
    explicit FindWindowBase(QWidget* parent);

    void setupFind(QTableView* results, QPushButton* search, QPushButton* ok, QPushButton* cancel);
    // Binds the rows found to the grid (the model stays the subclass's);
    // true when there are any, else `noResult` was shown.
    bool showResults(QAbstractItemModel* model, const std::string& noResult);
    // Reads the key of `row` of the rows found (the window then closes with OK).
    virtual void takeRow(int row) = 0;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeCurrentRow();

    QTableView* results_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace arvo
