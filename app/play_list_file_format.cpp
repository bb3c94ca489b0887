/*
 * Converts play-list entries to JSON and back, for both lists through the same code. When writing,
 * a non-null data pointer sends the two names of an entry to the data bytes and leaves only their
 * lengths in the JSON; when reading, Names makes the same choice. Names in the data have no marks
 * between them, so writer and reader must handle them in exactly the same order. The entry readers
 * tolerate broken input silently, so a caller that must tell a damaged file from a short list asks
 * the damage functions first.
 */
#include "play_list_file_format.h"

#include "kv_player_manager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QString kEntries = QStringLiteral("PlaylistItemInfo");
const QString kDisplay = QStringLiteral("pChannelsItem");
// Used at two depths: for the service record of an entry and, inside that record, for the object
// with the service's ids.
const QString kService = QStringLiteral("service_info_t");
const QString kChannelName = QStringLiteral("channelsName");
const QString kServiceName = QStringLiteral("m_pbServiceName");

// The byte fields of the service record, by key.
struct ByteField {
    const char *key;
    uint8_t dvb_service_t::*field;
};
// ServiceObject and ServiceRecordOf both loop over this table, so a row added here is saved and
// restored together. After a key is renamed, files written with the old key read that field as 0.
const ByteField kByteFields[] = {
    {"m_bSerNameLen", &dvb_service_t::m_bSerNameLen},
    {"m_bPrvdNameLen", &dvb_service_t::m_bPrvdNameLen},
    {"m_bSerType", &dvb_service_t::m_bSerType},
    {"m_bVolume", &dvb_service_t::m_bVolume},
    {"m_bStereoMode", &dvb_service_t::m_bStereoMode},
    {"m_bAudioIndex", &dvb_service_t::m_bAudioIndex},
    {"m_bSublangIndex", &dvb_service_t::m_bSublangIndex},
    {"m_bIsLcnValid", &dvb_service_t::m_bIsLcnValid},
    {"m_bIsVisible", &dvb_service_t::m_bIsVisible},
    {"m_bIsVaild", &dvb_service_t::m_bIsVaild},
    {"m_bPlpId", &dvb_service_t::m_bPlpId},
    {"m_bProfileType", &dvb_service_t::m_bProfileType},
    {"m_bSgnlStrength", &dvb_service_t::m_bSgnlStrength},
    {"m_bSgnlQuality", &dvb_service_t::m_bSgnlQuality},
};

// Where the names of an entry go and come from: the custom list's data
// bytes, or, without them, the JSON itself.
enum class Names { InData, AsTexts };

// Values.
QString TextValue(const char *text) {
    // Null and empty both end up as "" in the JSON, so a null text comes back as the shared empty
    // text.
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

QString TextValue(const char *bytes, size_t length) {
    return QString::fromUtf8(bytes, static_cast<int>(length));
}

QString ByteValue(uint8_t byte) {
    // Byte 0xE9 becomes the single character U+00E9, and byte 0 the character U+0000, not an empty
    // string. ByteOf reverses this by taking the first character's code.
    return QString(QChar(static_cast<ushort>(byte)));
}

QByteArray TextOf(const QJsonValue &value) {
    return value.toString().toUtf8();
}

uint8_t ByteOf(const QJsonValue &value) {
    const QString text = value.toString();
    return text.isEmpty() ? 0 : static_cast<uint8_t>(text.at(0).unicode() & 0xFF);
}

// A JSON number as an integer, its fraction dropped; 0 for anything else
// and for numbers outside 64 bits.
qint64 IntegerOf(const QJsonValue &value) {
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    // Just below 2^63 (about 9.223e18). The test must come before the cast, because converting a
    // double that does not fit is undefined in C++. Within the limit 12.9 gives 12 and -3.7 gives
    // -3.
    constexpr double kLimit = 9.2e18;
    if (!std::isfinite(number) || number <= -kLimit || number >= kLimit) {
        return 0;
    }
    return static_cast<qint64>(number);
}

// A stored length: negative counts as 0.
qint64 LengthOf(const QJsonValue &value) {
    return std::max<qint64>(0, IntegerOf(value));
}

size_t NameLength(const uint8_t (&name)[DVB_NAME_BYTES]) {
    // The bound matters for a field filled to its last byte without a NUL: the result is then 128
    // and nothing behind the field is read.
    return strnlen(reinterpret_cast<const char *>(name), DVB_NAME_BYTES);
}

// A name into a 128-byte field: up to its first NUL, at most 127 bytes, and
// a NUL.
void SetName(uint8_t (&field)[DVB_NAME_BYTES], const QByteArray &name) {
    // For a 200-byte name the bound is min(200, 127) = 127, so the last byte of the field keeps
    // the zero from the memset below and the name stays terminated.
    const size_t length = strnlen(
        name.constData(), std::min<size_t>(static_cast<size_t>(name.size()), DVB_NAME_BYTES - 1));
    std::memset(field, 0, DVB_NAME_BYTES);
    std::memcpy(field, name.constData(), length);
}

// The custom list's data bytes as the loader takes them: each name by its
// stored length, never past the end.
class NameData {
public:
    explicit NameData(const QByteArray &data) : data_(data) {}
    QByteArray Take(qint64 length) {
        // With 10 bytes of data and the position at 7, a length of 5 takes 3 bytes, and later
        // calls take none. The length must not be negative, or the position would move back;
        // LengthOf sees to that.
        const qint64 taken = std::min(length, static_cast<qint64>(data_.size()) - position_);
        const QByteArray bytes = data_.mid(static_cast<int>(position_), static_cast<int>(taken));
        position_ += taken;
        return bytes;
    }

private:
    // A reference, not a copy: the bytes given to the constructor must outlive this object.
    const QByteArray &data_;
    qint64 position_ = 0;
};

// Writing.
QJsonObject DisplayObject(const ChannelsItem *item, QByteArray *data) {
    QJsonObject object;
    if (item == nullptr) {
        // A null record writes these keys with empty texts, not an empty object. Read back, the
        // channelsName text is not a number and counts as length 0, so no data byte is taken for
        // it.
        for (const char *key : {"logPicData", "eventName", "channelsName", "startTimeChr",
                                "endTimeChr", "progress"}) {
            object.insert(QLatin1String(key), QString());
        }
        return object;
    }
    object.insert(QStringLiteral("logPicData"), TextValue(item->logPicData));
    object.insert(QStringLiteral("eventName"), TextValue(item->eventName));
    if (data != nullptr) {
        // The raw bytes go to the data because decoding as UTF-8 would replace sequences that are
        // not valid UTF-8. The length stored must be that of the bytes just appended, or the names
        // after it are read from the wrong place.
        const QByteArray name(item->channelsName == nullptr ? "" : item->channelsName);
        data->append(name);
        object.insert(kChannelName, name.size());
    } else {
        object.insert(kChannelName, TextValue(item->channelsName));
    }
    object.insert(QStringLiteral("startTimeChr"), TextValue(item->startTimeChr));
    object.insert(QStringLiteral("endTimeChr"), TextValue(item->endTimeChr));
    // The start time, end time and duration are not written, so a record read back keeps the zeros
    // of NewChannelsItem for them.
    object.insert(QStringLiteral("progress"), static_cast<int32_t>(item->progress));
    object.insert(QStringLiteral("lcnData"), static_cast<int32_t>(item->lcnData));
    return object;
}

QJsonObject ServiceObject(const dvb_service_t *service, QByteArray *data) {
    QJsonObject object;
    if (service == nullptr) {
        return object;
    }
    object.insert(QStringLiteral("m_dwLcn"), service->m_dwLcn);
    for (const ByteField &byte : kByteFields) {
        object.insert(QLatin1String(byte.key), ByteValue(service->*byte.field));
    }
    const auto *name = reinterpret_cast<const char *>(service->m_pbServiceName);
    // Measured from the name itself; the stored m_bSerNameLen plays no part in how many bytes are
    // written.
    const size_t nameLength = NameLength(service->m_pbServiceName);
    if (data != nullptr) {
        data->append(name, static_cast<int>(nameLength));
        object.insert(kServiceName, static_cast<int>(nameLength));
    } else {
        object.insert(kServiceName, TextValue(name, nameLength));
    }
    object.insert(QStringLiteral("m_pbProNetName"),
                  TextValue(reinterpret_cast<const char *>(service->m_pbProNetName),
                            NameLength(service->m_pbProNetName)));
    const ServiceKey &key = service->m_stService;
    QJsonObject keyObject;
    keyObject.insert(QStringLiteral("m_dwNetId"), key.m_dwNetId);
    keyObject.insert(QStringLiteral("m_dwTsId"), key.m_dwTsId);
    keyObject.insert(QStringLiteral("m_dwServiceId"), key.m_dwServiceId);
    keyObject.insert(QStringLiteral("m_bTunerType"), ByteValue(key.m_bTunerType));
    keyObject.insert(QStringLiteral("m_bReserv"), ByteValue(key.m_bReserv));
    // 64 bits hold every unsigned 32-bit value; 3000000000 would turn negative as a 32-bit int.
    keyObject.insert(QStringLiteral("m_dwFrqn"), static_cast<qint64>(key.m_dwFrqn));
    object.insert(kService, keyObject);
    return object;
}

QByteArray FileContent(const QList<PlaylistItemInfo *> &entries, QByteArray *data) {
    QJsonArray elements;
    for (const PlaylistItemInfo *entry : entries) {
        QJsonObject element;
        if (entry != nullptr) {
            // The order of these two calls is the order of the names in the data. Channel name
            // "One" and service name "One HD" append 3 and then 6 bytes, and Entries takes 3 and
            // then 6.
            element.insert(kDisplay, DisplayObject(entry->pChannelsItem, data));
            element.insert(kService, ServiceObject(entry->pServiceInfo, data));
        }
        elements.append(element);
    }
    QJsonObject top;
    top.insert(kEntries, elements);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

// Reading.
QJsonArray ElementsOf(const QByteArray &json) {
    // Each step yields an empty value when the type is wrong, so text that is not JSON, or has no
    // such array, gives no elements.
    return QJsonDocument::fromJson(json).object().value(kEntries).toArray();
}

ChannelsItem *DisplayRecordOf(const QJsonObject &object, Names names, NameData &data) {
    ChannelsItem *item = NewChannelsItem();
    // Returns before taking a name; CustomPlayListNameBytes leaves out empty objects in the same
    // way, and the two must agree.
    if (object.isEmpty()) {
        return item;
    }
    // Taken before the null check below, so that the data position moves on even when the heap is
    // exhausted. Otherwise every later name would start too early.
    const QByteArray channelName = names == Names::InData
                                       ? data.Take(LengthOf(object.value(kChannelName)))
                                       : TextOf(object.value(kChannelName));
    if (item == nullptr) {
        return nullptr;
    }
    ReplaceText(item->channelsName, CopyText(channelName));
    ReplaceText(item->eventName, CopyText(TextOf(object.value(QStringLiteral("eventName")))));
    ReplaceText(item->startTimeChr, CopyText(TextOf(object.value(QStringLiteral("startTimeChr")))));
    ReplaceText(item->endTimeChr, CopyText(TextOf(object.value(QStringLiteral("endTimeChr")))));
    item->progress = static_cast<int32_t>(IntegerOf(object.value(QStringLiteral("progress"))));
    item->lcnData = static_cast<int32_t>(IntegerOf(object.value(QStringLiteral("lcnData"))));
    // The custom list's JSON has a logPicData text too, but it is not used here; the logo is
    // looked up again by the raw channel name.
    const QByteArray logo = names == Names::InData
                                ? KvPlayerManager::GetInstance()
                                      ->GetChannelLogoName(channelName.constData(),
                                                           static_cast<size_t>(channelName.size()))
                                      .toUtf8()
                                : TextOf(object.value(QStringLiteral("logPicData")));
    ReplaceText(item->logPicData, CopyText(logo));
    return item;
}

dvb_service_t *ServiceRecordOf(const QJsonObject &object, Names names, NameData &data) {
    // Value-initialised, so fields that the JSON does not supply are zero. Unlike the display
    // record, this one comes from new and not from the receiver heap.
    auto *service = new dvb_service_t{};
    if (object.isEmpty()) {
        return service;
    }
    const QJsonObject keyObject = object.value(kService).toObject();
    ServiceKey &key = service->m_stService;
    // The cast keeps the low 16 bits: a stored 70000 becomes 70000 - 65536 = 4464.
    key.m_dwNetId = static_cast<uint16_t>(IntegerOf(keyObject.value(QStringLiteral("m_dwNetId"))));
    key.m_dwTsId = static_cast<uint16_t>(IntegerOf(keyObject.value(QStringLiteral("m_dwTsId"))));
    key.m_dwServiceId =
        static_cast<uint16_t>(IntegerOf(keyObject.value(QStringLiteral("m_dwServiceId"))));
    key.m_bTunerType = ByteOf(keyObject.value(QStringLiteral("m_bTunerType")));
    key.m_bReserv = ByteOf(keyObject.value(QStringLiteral("m_bReserv")));
    key.m_dwFrqn = static_cast<uint32_t>(IntegerOf(keyObject.value(QStringLiteral("m_dwFrqn"))));
    service->m_dwLcn = static_cast<uint16_t>(IntegerOf(object.value(QStringLiteral("m_dwLcn"))));
    for (const ByteField &byte : kByteFields) {
        service->*byte.field = ByteOf(object.value(QLatin1String(byte.key)));
    }
    SetName(service->m_pbServiceName, names == Names::InData
                                          ? data.Take(LengthOf(object.value(kServiceName)))
                                          : TextOf(object.value(kServiceName)));
    SetName(service->m_pbProNetName, TextOf(object.value(QStringLiteral("m_pbProNetName"))));
    return service;
}

QList<PlaylistItemInfo *> Entries(const QByteArray &json, const QByteArray &bytes, Names names) {
    QList<PlaylistItemInfo *> entries;
    // One reader serves the whole list, and its position carries over between entries. Lengths 3
    // and 6, then 4 and 4, move it from 0 to 3, 9, 13 and 17.
    NameData data(bytes);
    for (const QJsonValue &value : ElementsOf(json)) {
        const QJsonObject element = value.toObject();
        // A value that is not an object reads as an empty one. The channel
        // name comes before the service name in the data.
        ChannelsItem *display = DisplayRecordOf(element.value(kDisplay).toObject(), names, data);
        dvb_service_t *service = ServiceRecordOf(element.value(kService).toObject(), names, data);
        // The struct lists the service record first, and braces evaluate from left to right, so
        // making both records inside them would take the service name before the channel name. The
        // display record may be null here when the heap is exhausted; the entry is still added.
        entries.append(new PlaylistItemInfo{service, display});
    }
    return entries;
}

} // namespace

CustomPlayListContent CustomPlayListFileContent(const QList<PlaylistItemInfo *> &entries) {
    CustomPlayListContent content;
    content.json = FileContent(entries, &content.data);
    return content;
}

QByteArray DeletePlayListFileContent(const QList<PlaylistItemInfo *> &entries) {
    return FileContent(entries, nullptr);
}

qint64 CustomPlayListNameBytes(const QByteArray &json) {
    qint64 bytes = 0;
    // A stored length can be near 9.2e18, and two of those would overflow the sum. Capped at
    // 2147483647 each, it would take billions of names to do so.
    constexpr qint64 kMostPerName = std::numeric_limits<int32_t>::max();
    for (const QJsonValue &value : ElementsOf(json)) {
        const QJsonObject element = value.toObject();
        const QJsonObject display = element.value(kDisplay).toObject();
        const QJsonObject service = element.value(kService).toObject();
        if (!display.isEmpty()) {
            bytes += std::min(kMostPerName, LengthOf(display.value(kChannelName)));
        }
        if (!service.isEmpty()) {
            bytes += std::min(kMostPerName, LengthOf(service.value(kServiceName)));
        }
    }
    return bytes;
}

QString PlayListFileDamage(const QByteArray &json) {
    if (json.isEmpty()) {
        return QStringLiteral("empty");
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        return QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset);
    }
    // An empty array passes, as a list without entries. What the elements contain is not checked.
    if (!document.object().value(kEntries).isArray()) {
        return QStringLiteral("no list of entries");
    }
    return QString();
}

QString CustomPlayListDamage(const QByteArray &json, const QByteArray &data) {
    // Must come first: broken JSON names 0 bytes, which would match an empty data file in the size
    // check below.
    const QString damage = PlayListFileDamage(json);
    if (!damage.isEmpty()) {
        return damage;
    }
    const qint64 named = CustomPlayListNameBytes(json);
    if (named != data.size()) {
        return QStringLiteral("its names take %1 bytes, the data file holds %2")
            .arg(named)
            .arg(data.size());
    }
    // The size check cannot notice this: a data file of the right length but full of zeros would
    // pass it, and the names would then end at their first zero byte.
    if (data.contains('\0')) {
        return QStringLiteral("the data file holds a zero byte among the names");
    }
    return QString();
}

QList<PlaylistItemInfo *> CustomPlayListEntries(const QByteArray &json, const QByteArray &data) {
    return Entries(json, data, Names::InData);
}

// With AsTexts nothing is taken from the data, so empty bytes will do.
QList<PlaylistItemInfo *> DeletePlayListEntries(const QByteArray &json) {
    return Entries(json, QByteArray(), Names::AsTexts);
}
