#pragma once

#include <QString>

#include <stdexcept>

/// Raised when the system clipboard cannot be opened, read or written.
class ClipboardError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The system clipboard, text format only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    /// The clipboard's text; "" when it holds no text. Throws ClipboardError.
    virtual QString text() = 0;
    /// Removes every format the clipboard holds. Throws ClipboardError.
    virtual void clear() = 0;
    /// Replaces the clipboard's contents with `text`. Throws ClipboardError.
    virtual void setText(const QString &text) = 0;
};
