#include "manual_frequency_text.h"

namespace {

const QString kUnit = QStringLiteral("MHZ");

QString WithoutUnit(const QString &text) {
    if (!text.endsWith(kUnit, Qt::CaseSensitive)) {
        return text;
    }
    QString bare = text;
    return bare.remove(kUnit, Qt::CaseSensitive);
}

} // namespace

QString FrequencyKilohertzText(const QString &text) {
    return WithoutUnit(text) + QStringLiteral("000");
}

QString FrequencyDisplayForm(const QString &text) {
    return text.endsWith(kUnit, Qt::CaseSensitive) ? text : text + kUnit;
}

QString BandwidthText(const QString &text) {
    return WithoutUnit(text);
}
