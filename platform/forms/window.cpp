// SPDX-License-Identifier: GPL-3.0-or-later
#include "window.h"

#include "captionfit.h"
#include "controls.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <cmath>

namespace forms {

int px(int twips) { return static_cast<int>(std::nearbyint(twips / double(TwipsPerPixel))); }

FormWindow::FormWindow(QWidget* parent) : QMainWindow(parent), client_(new QWidget(this)) {
    client_->setObjectName("client");
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
}

void FormWindow::setClientSizeTwips(int width, int height) {
    int h = px(height);
    if (menuWidget())
        h += menuWidget()->sizeHint().height();
    resize(px(width), h);
    client_->setMinimumSize(px(width), px(height));
}

void FormWindow::placeFrom(const QWidget* opener, int dxTwips, int dyTwips) {
    QPoint o = opener ? opener->pos() : QPoint(0, 0);
    move(o.x() + px(dxTwips), o.y() + px(dyTwips));
}

void FormWindow::centreOnScreen() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r = s->availableGeometry();
    QSize sz = frameGeometry().size();
    move(r.x() + (r.width() - sz.width()) / 2, r.y() + (r.height() - sz.height()) / 2);
}

void FormWindow::setBackColour(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    client_->setPalette(p);
}

QColor FormWindow::backColour() const { return client_->palette().color(QPalette::Window); }

void FormWindow::copyBackColour(const QWidget* from) {
    if (!from)
        return;
    if (auto f = qobject_cast<const FormWindow*>(from))
        setBackColour(f->backColour());
    else
        setBackColour(from->palette().color(QPalette::Window));
}

static QString menuText(QString caption) { return caption.replace('&', "&&"); }

QMenu* FormWindow::addMenu(const char* name, const QString& caption, QMenu* parent) {
    QMenu* m = parent ? parent->addMenu(menuText(caption)) : menuBar()->addMenu(menuText(caption));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

QAction* FormWindow::addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(menuText(caption));
    a->setObjectName(name);
    return a;
}

void FormWindow::closeWithoutAsking() {
    force_ = true;
    close();
}

void FormWindow::closeEvent(QCloseEvent* e) {
    if (!force_ && formUnload()) {
        e->ignore();
        return;
    }
    unloaded_ = true;
    e->accept();
}

void FormWindow::setEscapeButton(QAbstractButton* b) {
    escape_ = b;
}

void FormWindow::showEvent(QShowEvent* e) {
    if (!shownOnce_) {
        shownOnce_ = true;
        fitCaptions(client_);
        setReadingTabOrder(client_);
        if (!escape_) {
            for (QPushButton* b : client_->findChildren<QPushButton*>()) {
                if (b->text().remove('&').trimmed().compare("Cancel", Qt::CaseInsensitive) == 0) {
                    escape_ = b;
                    break;
                }
            }
        }
    }
    QMainWindow::showEvent(e);
}

static bool usable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (usable(escape_)) {
            escape_->click();
            return;
        }
        if (escapeCloses_) {
            close();
            return;
        }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (usable(focused)) {
            focused->click();
            return;
        }
        for (QPushButton* b : client_->findChildren<QPushButton*>()) {
            if (b->isDefault() && usable(b)) {
                b->click();
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(e);
}

namespace {

bool isEntryBox(const QWidget* w) {
    // A program's text boxes stay entry boxes while locked for a moment.
    if (qobject_cast<const TextBox*>(w))
        return true;
    if (auto* l = qobject_cast<const QLineEdit*>(w))
        return !l->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

// The direct children of a container in reading order: rows by top (a child whose top lies
// within half the height of the row's first child joins that row), each row left to right.
std::vector<QWidget*> readingOrder(QWidget* container) {
    std::vector<QWidget*> kids;
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            kids.push_back(w);
    std::stable_sort(kids.begin(), kids.end(),
                     [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    std::vector<QWidget*> out;
    for (size_t i = 0; i < kids.size();) {
        const int rowEnd = kids[i]->y() + std::max(1, kids[i]->height() / 2);
        size_t j = i;
        while (j < kids.size() && kids[j]->y() < rowEnd)
            ++j;
        std::stable_sort(kids.begin() + i, kids.begin() + j,
                         [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        out.insert(out.end(), kids.begin() + i, kids.begin() + j);
        i = j;
    }
    return out;
}

void collectFocusable(QWidget* container, std::vector<QWidget*>& out) {
    for (QWidget* w : readingOrder(container)) {
        if (w->focusPolicy() & Qt::TabFocus)
            out.push_back(w); // its own parts (a list's viewport, a combo's box) stay its own
        else if (!qobject_cast<QAbstractScrollArea*>(w))
            collectFocusable(w, out);
    }
}

} // namespace

void setReadingTabOrder(QWidget* root) {
    std::vector<QWidget*> all;
    collectFocusable(root, all);
    std::vector<QWidget*> chain;
    std::copy_if(all.begin(), all.end(), std::back_inserter(chain), isEntryBox);
    std::copy_if(all.begin(), all.end(), std::back_inserter(chain),
                 [](QWidget* w) { return !isEntryBox(w); });
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void WindowRegistry::closeAll() {
    for (auto& [type, w] : windows_)
        if (w)
            w->closeWithoutAsking();
    windows_.clear();
}

WindowRegistry::~WindowRegistry() {
    windows_.clear();
    for (auto& w : all_)
        delete w.data();
}

} // namespace forms
