#pragma once

#include <QWidget>

class Platform;

/// Placeholder until this window is built. Modeless, with no parent window.
class Frmhelp final : public QWidget
{
    Q_OBJECT
public:
    explicit Frmhelp(Platform &platform);
};
