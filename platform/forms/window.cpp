// SPDX-License-Identifier: GPL-3.0-or-later
#include "window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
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
