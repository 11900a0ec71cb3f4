#pragma once

#include <QDialog>

class FrmStashbay;
class Platform;

/// Placeholder until this window is built.
class FrmText final : public QDialog
{
    Q_OBJECT
public:
    FrmText(Platform &platform, FrmStashbay &main, int slot, QWidget *parent = nullptr);
};
