// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include <QApplication>
#include <QLabel>

// Shows one text label as its whole window and runs until that closes.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(u"Stashbay"_qs);
    label.setFixedSize(152, 211);
    label.setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The label is painted only once exec() runs the event loop.
    label.show();
    return app.exec();
}
