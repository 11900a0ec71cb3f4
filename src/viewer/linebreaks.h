#pragma once

#include <QString>

/// The viewer's editor keeps line breaks as paragraph separators (U+2029): loading turns
/// CR LF, lone CR, LF, U+2029 and the frame marks U+FDD0 and U+FDD1 into one separator
/// each. These functions convert at the editor's edge, so that a slot's text keeps its own
/// line breaks.
namespace LineBreaks {

/// The line break that new lines of `text` take: its first line break (CR LF, CR or LF),
/// or LF when it has none.
QString styleOf(const QString &text);

/// The text the user now has, with real line breaks: `edited` is the editor's raw text
/// (U+2029 between lines), `original` the text that was loaded. The parts that the user did
/// not change keep the original's characters exactly, line breaks included; line breaks in
/// between take the style of the original's last line break before them.
QString restore(const QString &original, const QString &edited);

/// Editor text (a selection) with each U+2029 replaced by `lineBreak`.
QString withBreaks(const QString &editorText, const QString &lineBreak);

} // namespace LineBreaks
