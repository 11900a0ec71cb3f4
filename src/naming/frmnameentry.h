#pragma once

#include <QDialog>

class FrmStashbay;
class Platform;

/// Placeholder until this window is built.
class FrmNameEntry final : public QDialog
{
    Q_OBJECT
public:
    FrmNameEntry(Platform &platform, FrmStashbay &main, int slot, QWidget *parent = nullptr);
};
