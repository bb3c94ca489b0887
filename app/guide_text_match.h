// The contains-match of the programme search on the texts a user reads.
// The guide stores service names and event titles as broadcast, in the
// character table their first bytes name (EN 300 468, annex A), while the
// search value is the typed text in UTF-8; SQLite's own LIKE compares the
// bytes, so "Börse" would never find a title sent in ISO 8859-9 or in the
// default table. Once installed, every database connection opened
// afterwards, in any thread, reads `stored LIKE pattern` as: the stored
// text, decoded with the DVB text decoder, matches the pattern (UTF-8),
// both compared by case folding (so Ä finds ä, ẞ finds ß); % and _ keep
// their meaning of any run of characters and one character, and with
// `ESCAPE c` the character after c stands for itself. Each row's
// text is decoded once (printable ASCII, the same text decoded, is
// compared as bytes); the pattern is folded once per statement.
// See docs/decisions/0004-search-matches-decoded-text.md.
#ifndef TAVELLO_APP_GUIDE_TEXT_MATCH_H
#define TAVELLO_APP_GUIDE_TEXT_MATCH_H

// Idempotent, from any thread; false when SQLite refused the hook.
bool InstallGuideTextMatch();

#endif
