// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only page that lists a profile column layout: the counts, then one line per column
// with its number, label and units. It shows either the layout being defined on a format
// sheet or the layout of the profile data loaded, as the window that opens it says.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QPushButton;

namespace forms {
class PictureBox;
}

namespace doreridoz {

class MainView;

// What the page lists.
struct ColumnLayout {
    int sites = 0;
    int depths = 0;
    int columns = 0;
    std::vector<std::string> labels; // column 1 first
    std::vector<std::string> units;
    // Loaded data only: the type text after the heading and the status line.
    bool loaded = false;
    ProfileType type = ProfileType::None;
    bool validated = false;
    bool summarized = false;
};

// One line of the page: texts that start at given character columns (1-based).
struct PageLine {
    struct Item {
        int column;
        QString text;
    };
    std::vector<Item> items;
    // The line as plain text, each item padded out to its column.
    QString text() const;
};

// The page for a layout. At most MaxProfileColumns column lines are listed, whatever the
// column count says: no profile holds more labels than that.
std::vector<PageLine> columnFormatPage(const ColumnLayout& layout);

class frmColFormat : public forms::FormWindow {
    Q_OBJECT
  public:
    // caller names the layout: "vuze" or "generic", the pending layout of that format sheet;
    // "m-pro", the loaded profile's.
    frmColFormat(CalState& state, MainView& main, QWidget& opener, std::string caller);
    // Shows the page of this caller's layout: one already open on it comes forward as it was
    // drawn, one open on another layout closes first.
    static frmColFormat* showFor(CalState& state, MainView& main, QWidget& opener,
                                 const std::string& caller);
    void formLoad() override;
    const std::string& caller() const { return caller_; }
    void Command1_Click();

    // The page as drawn, one string per line (empty when nothing was drawn).
    QStringList pageText() const;

    forms::PictureBox* Page;
    QPushButton* Command1;

  private:
    bool layoutFor(const std::string& caller, ColumnLayout& layout) const;
    CalState& st_;
    MainView& main_;
    const std::string caller_;
    std::vector<PageLine> lines_;
};

} // namespace doreridoz
