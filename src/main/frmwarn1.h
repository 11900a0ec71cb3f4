#pragma once

#include "slots/slots.h"

#include <QDialog>

#include <array>
#include <optional>

class Platform;
class QPushButton;

/// The overwrite confirmation: asks "Replace Existing Text?" before a slot in use takes
/// the clipboard's text. Armed for one target slot, whose Yes button alone is shown: which
/// one is visible is the dialog's only record of its target.
class FrmWarn1 final : public QDialog
{
    Q_OBJECT
public:
    FrmWarn1(Slots &model, Platform &platform, int slot, QWidget *parent = nullptr);

    /// The objectName of a slot's Yes button: "CmdYes" for slot 1, "CmdYes<n>" for the others.
    static QString yesName(int slot);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void replaceSlot(int slot);
    void centreOnScreen();

    Slots &m_slots;
    Platform &m_platform;
    std::optional<QPoint> m_place; ///< where its client area was centred, once shown
    std::array<QPushButton *, Slots::kCount> m_yes {};
};
