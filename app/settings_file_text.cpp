#include "settings_file_text.h"

#include <QList>

namespace {

// The settings writer puts no control bytes into the file other than its
// line ends: values and keys that hold any are written escaped.
bool HasControlByte(const QByteArray &line) {
    for (const char byte : line) {
        const auto code = static_cast<unsigned char>(byte);
        if ((code < 0x20 && code != '\t') || code == 0x7f) {
            return true;
        }
    }
    return false;
}

enum class LineKind { kBlank, kComment, kGroup, kSetting, kDamaged };

LineKind KindOf(const QByteArray &line) {
    if (HasControlByte(line)) {
        return LineKind::kDamaged;
    }
    const QByteArray text = line.trimmed();
    if (text.isEmpty()) {
        return LineKind::kBlank;
    }
    if (text.startsWith(';') || text.startsWith('#')) {
        return LineKind::kComment;
    }
    if (text.startsWith('[')) {
        return text.endsWith(']') && text.size() > 2 ? LineKind::kGroup : LineKind::kDamaged;
    }
    const int equals = text.indexOf('=');
    return equals > 0 && !text.left(equals).trimmed().isEmpty() ? LineKind::kSetting
                                                                : LineKind::kDamaged;
}

} // namespace

SettingsFileText ReadSettingsFileText(const QByteArray &content) {
    SettingsFileText result;
    if (content.isEmpty()) {
        result.damage = QStringLiteral("empty");
        return result;
    }
    QList<QByteArray> lines = content.split('\n');
    // A sound file ends with a line end, which leaves an empty last piece.
    const QByteArray unfinished = lines.takeLast();
    if (!unfinished.isEmpty()) {
        result.damage = QStringLiteral("cut short in line %1").arg(lines.size() + 1);
    }
    bool groupReads = true;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        const LineKind kind = KindOf(line);
        if (kind == LineKind::kDamaged) {
            if (result.damage.isEmpty()) {
                result.damage = HasControlByte(line)
                                    ? QStringLiteral("a control byte in line %1").arg(i + 1)
                                    : QStringLiteral("line %1 is no setting").arg(i + 1);
            }
            // A damaged line that was a group line leaves its settings
            // without a known group.
            if (line.trimmed().startsWith('[')) {
                groupReads = false;
            }
            continue;
        }
        if (kind == LineKind::kGroup) {
            groupReads = true;
        } else if (kind == LineKind::kSetting && !groupReads) {
            continue;
        }
        result.readable += line + '\n';
    }
    return result;
}
