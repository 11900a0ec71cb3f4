#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>

class EntryField;
class Frmhelp;
class Platform;
class QTabWidget;

/// The start-up window: fifteen entry slots on three tab pages. It owns the
/// slots for the whole run; a slot is its entry field's text and tooltip.
class FrmStashbay final : public QMainWindow
{
    Q_OBJECT
public:
    explicit FrmStashbay(Platform &platform, QWidget *parent = nullptr);
    ~FrmStashbay() override;

    Platform &platform() const { return m_platform; }

    /// Slot access, by number 1 to 15.
    const QString &slotText(int slot) const;
    void setSlotText(int slot, const QString &text);
    QString slotName(int slot) const;
    void setSlotName(int slot, const QString &name);

    /// The per-slot operations, one each for its family of fifteen controls.
    void storeSlot(int slot);
    void copySlot(int slot);
    void viewSlot(int slot);
    void nameSlot(int slot);

    void showHelp();
    void showAbout();

private:
    void buildMenus();
    void buildPages();
    QWidget *buildSlot(int slot, QWidget *pageFrame);
    EntryField *field(int slot) const;

    Platform &m_platform;
    QTabWidget *m_tabs = nullptr;
    std::array<EntryField *, 15> m_fields {};
    QPointer<Frmhelp> m_help;
};
