#pragma once

#include "clipboard.h"

/// The portable backend: QClipboard's global clipboard.
class QtClipboard : public Clipboard
{
public:
    QString text() override;
    void clear() override;
    void setText(const QString &text) override;
};
