#pragma once

#include <QDialog>

#include <array>
#include <optional>

class FrmStashbay;
class Platform;
class QPushButton;

/// The overwrite confirmation: asks "Replace Existing Text?" before a slot in use takes
/// the clipboard's text. Armed for one target slot, whose Yes button alone is shown.
class FrmWarn1 final : public QDialog
{
    Q_OBJECT
public:
    FrmWarn1(Platform &platform, FrmStashbay &main, int slot, QWidget *parent = nullptr);

    /// The slot whose Yes button is shown.
    int targetSlot() const { return m_slot; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void replaceSlot(int slot);
    void centreOnScreen();

    Platform &m_platform;
    FrmStashbay &m_main;
    int m_slot;
    std::optional<QPoint> m_place; ///< where its client area was centred, once shown
    std::array<QPushButton *, 15> m_yes {};
};
