/*
 * Parses the update description into a DOM tree and walks it in document order, from the windows
 * elements to their player and stick groups, whose entries the helpers copy into the structure.
 * Read works on a copy of the object and moves it back only at the end.
 */
#include "update_description.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

bool NameIs(const QDomElement &element, const char *name) {
    return element.tagName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool ProductIs(const QDomElement &element, const char *product) {
    return element.attribute(QStringLiteral("product"))
               .compare(QLatin1String(product), Qt::CaseInsensitive) == 0;
}

void ReadPlayerEntries(const QDomElement &player, UpdateDescription &into) {
    for (QDomElement entry = player.firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        if (!ProductIs(entry, "Tavello TV Player")) {
            continue;
        }
        into.playerEntryRead = true;
        into.playerDate = entry.attribute(QStringLiteral("date"));
        into.playerVersion = entry.attribute(QStringLiteral("version"));
        // The address is taken from the entry's first child element only. An entry without
        // children yields a null element, whose attribute is empty, so the address becomes empty
        // too.
        into.playerUrl = entry.firstChildElement().attribute(QStringLiteral("url"));
    }
}

void ReadFirmwareEntry(const QDomElement &firmware, UpdateDescription &into) {
    into.stickVersion = firmware.attribute(QStringLiteral("version"));
    into.manufactId = firmware.attribute(QStringLiteral("manufactid"));
    into.stickUrl = firmware.attribute(QStringLiteral("url"));
    into.hardwareVersion = firmware.attribute(QStringLiteral("hardwareversion"));
    into.variant = firmware.attribute(QStringLiteral("variant"));
    into.subvariant = firmware.attribute(QStringLiteral("subvariant"));
    into.loaderSequenceNumber = firmware.attribute(QStringLiteral("loadersequencenumber"));
    // The key is upper-cased here and again in StickUrlBySubvariant, so "ab" and "AB" share one
    // row and the later entry's URL replaces the earlier one. An entry without a sub-variant is
    // stored under the empty key.
    into.firmwareTable.insert(into.subvariant.toUpper(), into.stickUrl);
}

void ReadStickEntries(const QDomElement &stick, UpdateDescription &into) {
    for (QDomElement entry = stick.firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        if (!ProductIs(entry, "Stick")) {
            continue;
        }
        into.stickEntryRead = true;
        into.stickDate = entry.attribute(QStringLiteral("date"));
        // Each child element is taken as a firmware entry whatever its name. The single fields end
        // with the values of the last one, while the table keeps a URL for each sub-variant.
        for (QDomElement firmware = entry.firstChildElement(); !firmware.isNull();
             firmware = firmware.nextSiblingElement()) {
            ReadFirmwareEntry(firmware, into);
        }
    }
}

} // namespace

bool UpdateDescription::Read(const QByteArray &document) {
    QDomDocument dom;
    if (!dom.setContent(document)) {
        return false;
    }
    // The copy carries over what earlier documents stored. The two flags and the table describe
    // this document alone, so they are reset before the walk.
    UpdateDescription read = *this;
    read.playerEntryRead = false;
    read.stickEntryRead = false;
    read.firmwareTable.clear();
    const QDomElement root = dom.documentElement();
    for (QDomElement windows = root.firstChildElement(); !windows.isNull();
         windows = windows.nextSiblingElement()) {
        if (!NameIs(windows, "windows")) {
            continue;
        }
        for (QDomElement group = windows.firstChildElement(); !group.isNull();
             group = group.nextSiblingElement()) {
            if (NameIs(group, "Player")) {
                ReadPlayerEntries(group, read);
            }
            if (NameIs(group, "Stick")) {
                ReadStickEntries(group, read);
            }
        }
    }
    *this = std::move(read);
    return true;
}

// A sub-variant that is not in the table gives the hash's default value, an empty string.
QString UpdateDescription::StickUrlBySubvariant(const QString &subvariant) const {
    return firmwareTable.value(subvariant.toUpper());
}
