#pragma once

#include <QDialog>

class Platform;

/// Placeholder until this window is built.
class frmAbout final : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(Platform &platform, QWidget *parent = nullptr);
};
