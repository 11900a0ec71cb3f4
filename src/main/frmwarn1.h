#pragma once

#include <QDialog>

class FrmStashbay;
class Platform;

/// Placeholder until this window is built.
class FrmWarn1 final : public QDialog
{
    Q_OBJECT
public:
    FrmWarn1(Platform &platform, FrmStashbay &main, int slot, QWidget *parent = nullptr);
};
