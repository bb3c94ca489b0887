// The controller's callbacks called directly, each from a thread of its own
// as the receiver's tasks call them (or from the GUI thread where the
// receiver calls them there), with the recorder connected as the main
// window connects: what each slot sees, on which thread, and that nothing
// outlives the controller.
#include "controller_recorder.h"

#include "data_folder.h"

#include "ciresource/dt_clock.h"
#include "graph/direct_show.h"
#include "runtime/event.h"
#include "runtime/sm_task.h"
#include "stick/app/ccamsg.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using tavello::test::ControllerRecorder;
using tavello::test::SeenSignal;
using Bytes = std::vector<uint8_t>;

// Runs the call on a thread of its own, as a receiver task would.
void OnTask(const std::function<void()> &call) {
    // Joins at once, so the call has finished when this returns: lambdas may capture locals by
    // reference, and what they wrote can be read without further locking. The thread is gone
    // before a queued emission reaches its slot.
    std::thread(call).join();
}

// Byte i is first + 7 * i modulo 256, so 0x40, 0x47, 0x4E and so on. As 7 is odd, 256 bytes in a
// row all differ and a shifted copy shows up. With the default start the first zero is byte 64, so
// the short payloads of the tests hold no byte that could pass for zero filling.
Bytes Pattern(size_t size, uint8_t first = 0x40) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(first + i * 7);
    }
    return bytes;
}

QByteArray AsBytes(const Bytes &bytes) {
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

QByteArray Zeros(size_t size) {
    return QByteArray(int(size), '\0');
}

// Points at the caller's characters without copying them, so they must outlive the call that uses
// the result. The length leaves out the terminating NUL.
mmi_text_t Text(const char *text) {
    return mmi_text_t{reinterpret_cast<const uint8_t *>(text),
                      static_cast<uint32_t>(std::strlen(text))};
}

// What the slot holds: the text and its terminating NUL.
QByteArray Held(const char *text) {
    return QByteArray(text, int(std::strlen(text)) + 1);
}

// A teletext block of the given size whose pixel i is (i & 0x7F) + 1 and
// whose flag bytes are 1.
struct TeletextBlock {
    // The descriptor below points into these two vectors. A copy of the struct would still point
    // into the original's vectors, so blocks are built in place and passed on by address.
    Bytes pixels;
    Bytes flags;
    Bitmap_T bitmap{};

    TeletextBlock(uint32_t width, uint32_t height)
        : pixels(size_t{width} * height), flags(size_t{width} * height, 1) {
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Values run from 1 to 128 and then start again, and 0 does not occur. A drawn cell
            // can therefore be told from a cleared one by its index alone, which the expected
            // flags in teletextBlocks depend on.
            pixels[i] = static_cast<uint8_t>((i & 0x7F) + 1);
        }
        bitmap.header = CAPTION_BITMAP_HEADER;
        bitmap.kind = CAPTION_BITMAP_TELETEXT;
        bitmap.width = width;
        bitmap.height = height;
        bitmap.depth = 8;
        bitmap.pixels = pixels.data();
        bitmap.mask = flags.data();
    }
};

// A subtitle region of packed pixels with a colour table.
struct Region {
    // Owns the packed pixels that region.bitmap.pixels points at, so a Region has to live until
    // the callback has returned, and a copy would point into the original's data.
    Bytes data;
    SubtitleRegionBitmap region{};

    // A region is the last of its set unless told otherwise, so a single one is enough to make the
    // controller emit. Tests of a longer set pass false for the regions before the end.
    Region(uint32_t width, uint32_t height, uint8_t depth, Bytes packed, bool last = true)
        : data(std::move(packed)) {
        region.bitmap.header = CAPTION_BITMAP_HEADER;
        region.bitmap.kind = kBitmapKindSubtitleRegion;
        // A position of its own, unlike the x and y handed to the callback, so a test can see
        // which of the two ends up in the descriptor and which one places the pixels.
        region.bitmap.x = 11;
        region.bitmap.y = 22;
        region.bitmap.width = width;
        region.bitmap.height = height;
        region.bitmap.depth = depth;
        region.bitmap.last = last ? 1 : 0;
        region.bitmap.pixels = data.data();
        // Entry i is (i, 255 - i, 7, 255), for example (10, 245, 7, 255) for entry 10. All entries
        // differ, so a table that is shifted or has its entries reordered does not compare equal.
        for (size_t i = 0; i < kSubtitleColourCount; ++i) {
            region.clut[i][0] = static_cast<uint8_t>(i);
            region.clut[i][1] = static_cast<uint8_t>(255 - i);
            region.clut[i][2] = 7;
            region.clut[i][3] = 255;
        }
    }
    const Bitmap_T *Bitmap() const { return &region.bitmap; }
};

// Most tests follow one path: init() builds a controller and a recorder, a static callback is
// called through OnTask with the controller as its context, and the recorder's copies are compared
// with the expected bytes. Queued emissions stay in the main thread's event queue until Deliver
// runs, so a count taken before it covers direct slots only. Tests of direct slots need no
// delivery.
class ControllerTest : public QObject {
    Q_OBJECT

private:
    // Declared before the recorder, so it is also destroyed after it; the recorder refers to the
    // controller.
    std::unique_ptr<KvController> m_controller;
    std::unique_ptr<ControllerRecorder> m_recorder;

    KvController *Controller() { return m_controller.get(); }
    ControllerRecorder &Recorder() { return *m_recorder; }

    // The emissions queued so far reach their slots.
    static void Deliver() { QCoreApplication::processEvents(); }

    // Delivers what is queued and expects exactly one emission of that name since init().
    // Otherwise it warns and returns an empty SeenSignal, with no record and with onGuiThread and
    // planesLocked false, so that the caller's own checks fail. It therefore suits a signal that a
    // test provokes once; tests with several emissions use Seen.
    SeenSignal Only(const std::string &name) {
        Deliver();
        const std::vector<SeenSignal> seen = Recorder().Seen(name);
        if (seen.size() != 1) {
            qWarning("%zu emissions of %s", seen.size(), name.c_str());
            return SeenSignal{};
        }
        return seen.front();
    }

    // The callback gets a local copy that is gone when this returns, before the caller delivers
    // the queued emission. The slot can then see the right bytes only if the controller took a
    // copy. An empty payload is passed as a null pointer with size 0.
    void SendEvent(EVENT_NotifyCallback callback, uint32_t eventId, const Bytes &payload) {
        Bytes copy = payload;
        KvController *controller = Controller();
        OnTask([&] {
            callback(EVENT_MODULE_UI, eventId, controller, copy.empty() ? nullptr : copy.data(),
                     static_cast<uint32_t>(copy.size()));
        });
    }

    // Copies count bytes under the planes lock, so the result stays valid while tasks go on
    // drawing. The range must lie inside the plane, and the lock must not be held already: a check
    // running in a direct slot has to read the plane itself.
    std::vector<uint8_t> Plane(const uint8_t *plane, size_t from, size_t count) {
        std::lock_guard<std::mutex> lock(Controller()->PlanesLock());
        return std::vector<uint8_t>(plane + from, plane + from + count);
    }

private slots:
    // Qt Test runs this once, before the first init(), so what it sets up is shared by all the
    // tests, while controller and recorder are new for each.
    void initTestCase() {
        SM_Init();
        EVENT_Init();
        tavello::test::InstallDataFolder();
    }

    // Runs before each test function and before each of its data rows. The recorder comes second
    // because its constructor connects to the controller.
    void init() {
        m_controller = std::make_unique<KvController>();
        m_recorder = std::make_unique<ControllerRecorder>(*m_controller);
    }

    // The recorder goes first, as it holds a reference to the controller. Resetting a pointer that
    // a test has already emptied does nothing.
    void cleanup() {
        m_recorder.reset();
        m_controller.reset();
    }

    // A progress payload is taken whole or not at all: 25612 bytes are copied, 25611 leave the
    // record zero, and of 30000 the first 25612 count. The last column is the state expected in
    // byte 0: 2 for the finished event, 1 for progress.
    void scanProgress_data() {
        QTest::addColumn<uint32_t>("eventId");
        QTest::addColumn<int>("payloadBytes");
        QTest::addColumn<int>("copiedBytes");
        QTest::addColumn<int>("state");
        QTest::newRow("finished") << uint32_t{EVENT_SEARCH_FINISHED} << 0 << 0 << 2;
        QTest::newRow("whole record") << uint32_t{EVENT_SEARCH_PROGRESS} << 25612 << 25612 << 1;
        QTest::newRow("one byte short") << uint32_t{EVENT_SEARCH_PROGRESS} << 25611 << 0 << 1;
        QTest::newRow("longer") << uint32_t{EVENT_SEARCH_PROGRESS} << 30000 << 25612 << 1;
    }

    // The expected record is built in layers: zeros for its full size, then the part of the
    // payload that should have been copied, then the state.
    void scanProgress() {
        QFETCH(uint32_t, eventId);
        QFETCH(int, payloadBytes);
        QFETCH(int, copiedBytes);
        QFETCH(int, state);
        const Bytes payload = Pattern(size_t(payloadBytes));
        SendEvent(KvController::SearchProgressCallback, eventId, payload);
        const SeenSignal seen = Only("SearchProgressChangedSig");
        QVERIFY(seen.onGuiThread);
        QByteArray expected = Zeros(sizeof(SearchProgressInfo_t));
        expected.replace(0, copiedBytes, AsBytes(payload).left(copiedBytes));
        // Written last because the state replaces the payload's own first byte: the whole record
        // arrives with 0x40 there and is expected to reach the slot with 1.
        expected[0] = char(state);
        QCOMPARE(seen.record, expected);
    }

    // Everything but the module is as in the whole record case, so the module alone must stop the
    // emission. Without the delivery before the count a queued emission would go unnoticed.
    void scanProgressOfAnotherModuleIsNotEmitted() {
        const Bytes payload = Pattern(sizeof(SearchProgressInfo_t));
        Bytes copy = payload;
        KvController *controller = Controller();
        OnTask([&] {
            KvController::SearchProgressCallback(EVENT_MODULE_RECEIVER, EVENT_SEARCH_PROGRESS,
                                                 controller, copy.data(),
                                                 static_cast<uint32_t>(copy.size()));
        });
        // Only is no use here, since it expects one emission and this test expects none.
        Deliver();
        QCOMPARE(Recorder().Count("SearchProgressChangedSig"), size_t{0});
    }

    void flags_data() {
        QTest::addColumn<int>("eventId");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qlonglong>("value");
        const struct {
            const char *signal;
            int eventId;
        } events[] = {{"StickUpdateAvailableSig", EVENT_STICK_UPDATE_AVAILABLE},
                      {"StickRunLoaderSig", EVENT_STICK_RUN_LOADER},
                      {"StickStoredSig", EVENT_STICK_STORED},
                      {"StickTriggerStatusSig", EVENT_STICK_TRIGGER_STATUS},
                      {"ChannelUppdateSig", EVENT_CHANNEL_UPDATE}};
        // Makes two rows per event: one payload byte of 1 gives the value 1, and no payload at all
        // gives 0 but still an emission. newRow keeps its own copy of the name, so the temporary
        // string may go.
        for (const auto &event : events) {
            QTest::newRow((std::string(event.signal) + " set").c_str())
                << event.eventId << QByteArray("\x01", 1) << qlonglong{1};
            QTest::newRow((std::string(event.signal) + " without payload").c_str())
                << event.eventId << QByteArray() << qlonglong{0};
        }
    }

    // The row names the event only by its id, and the table here finds the callback and the signal
    // for it. An id missing from this table would let its row pass without any check, so the table
    // has to list the same events as flags_data.
    void flags() {
        QFETCH(int, eventId);
        QFETCH(QByteArray, payload);
        QFETCH(qlonglong, value);
        const struct {
            int eventId;
            EVENT_NotifyCallback callback;
            const char *signal;
        } callbacks[] = {
            {EVENT_STICK_UPDATE_AVAILABLE, KvController::StickUpdateAvailableCallback,
             "StickUpdateAvailableSig"},
            {EVENT_STICK_RUN_LOADER, KvController::StickRunLoaderCallback, "StickRunLoaderSig"},
            {EVENT_STICK_STORED, KvController::StickStoredCallback, "StickStoredSig"},
            {EVENT_STICK_TRIGGER_STATUS, KvController::StickTriggerStatusCallback,
             "StickTriggerStatusSig"},
            {EVENT_CHANNEL_UPDATE, KvController::ChannelUpdateCallback, "ChannelUppdateSig"}};
        for (const auto &entry : callbacks) {
            if (entry.eventId != eventId) {
                continue;
            }
            // The context is always the live controller, and an empty payload becomes the null
            // pointer case inside SendEvent.
            SendEvent(entry.callback, uint32_t(eventId), Bytes(payload.begin(), payload.end()));
            const SeenSignal seen = Only(entry.signal);
            QVERIFY(seen.onGuiThread);
            QCOMPARE(seen.values, std::vector<qlonglong>{value});
        }
    }

    // Byte 0 of the payload is the flag, and up to nine bytes behind it go to the slot, filled up
    // with zeros. The payload 00 00 00 01 0A thus gives the flag 0 and 00 00 01 0A followed by
    // five zeros.
    void upgradeStatus_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qlonglong>("ok");
        QTest::addColumn<QByteArray>("behindFlag");
        QTest::newRow("success") << QByteArray("\x01", 1) << qlonglong{1} << Zeros(9);
        QTest::newRow("failure with its code")
            << QByteArray("\x00\x00\x00\x01\x0A", 5) << qlonglong{0}
            << QByteArray("\x00\x00\x01\x0A\x00\x00\x00\x00\x00", 9);
        // The flag 01 and the nine bytes 02 to 0A are used and the eleventh byte 0B is dropped.
        // These literals hold no NUL, so they need no explicit length, unlike the ones in the row
        // before.
        QTest::newRow("eleven bytes")
            << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B") << qlonglong{1}
            << QByteArray("\x02\x03\x04\x05\x06\x07\x08\x09\x0A");
    }

    void upgradeStatus() {
        QFETCH(QByteArray, payload);
        QFETCH(qlonglong, ok);
        QFETCH(QByteArray, behindFlag);
        SendEvent(KvController::StickUpgradeStatusCallback, EVENT_STICK_UPGRADE_STATUS,
                  Bytes(payload.begin(), payload.end()));
        const SeenSignal seen = Only("StickUpgradeStatusSig");
        QCOMPARE(seen.values, std::vector<qlonglong>{ok});
        QCOMPARE(seen.record, behindFlag);
    }

    // A short key is accepted in part, unlike a short progress record: four bytes are copied and
    // the rest is zero. Of 40 bytes only the first sizeof(ServiceKey) are taken.
    void forcedTuneKey_data() {
        QTest::addColumn<int>("payloadBytes");
        QTest::newRow("key") << 12;
        QTest::newRow("four bytes") << 4;
        QTest::newRow("longer") << 40;
    }

    // Only the key is copied; whatever the receiver reads behind it is zero.
    void forcedTuneKey() {
        QFETCH(int, payloadBytes);
        const Bytes payload = Pattern(size_t(payloadBytes));
        SendEvent(KvController::ForceTuneCallback, EVENT_FORCE_TUNE, payload);
        const SeenSignal seen = Only("ForceTuneSig");
        QByteArray expected = Zeros(sizeof(dvb_service_t));
        // The smaller of payload and key, so neither the bytes behind a long payload's key nor the
        // missing ones of a short payload are expected in the record.
        const int copied = std::min(payloadBytes, int(sizeof(ServiceKey)));
        expected.replace(0, copied, AsBytes(payload).left(copied));
        QCOMPARE(seen.record, expected);
    }

    // Each record is tried at its full size and one byte below it. The short payload must still
    // emit the signal, with a record of zeros and not with the 387 or 249 bytes that did arrive.
    void wholeRecords_data() {
        QTest::addColumn<int>("eventId");
        QTest::addColumn<int>("payloadBytes");
        QTest::addColumn<bool>("copied");
        QTest::newRow("stream information") << int(EVENT_ES_MORE_INFO) << 388 << true;
        QTest::newRow("stream information, short") << int(EVENT_ES_MORE_INFO) << 387 << false;
        QTest::newRow("stick information") << int(EVENT_STICK_CAM_INFO) << 250 << true;
        QTest::newRow("stick information, short") << int(EVENT_STICK_CAM_INFO) << 249 << false;
    }

    void wholeRecords() {
        QFETCH(int, eventId);
        QFETCH(int, payloadBytes);
        QFETCH(bool, copied);
        // The event id selects record type, callback and signal together, so one body serves both
        // kinds of rows.
        const bool esInfo = eventId == EVENT_ES_MORE_INFO;
        const size_t recordBytes = esInfo ? sizeof(MoreInfo_t) : sizeof(dongle_info);
        const Bytes payload = Pattern(size_t(payloadBytes));
        SendEvent(esInfo ? KvController::EsInfoCallback : KvController::StickCamInfoCallback,
                  uint32_t(eventId), payload);
        const SeenSignal seen = Only(esInfo ? "BackMoreEsInfoSig" : "StickCamInfoSig");
        QCOMPARE(seen.record,
                 copied ? AsBytes(payload).left(int(recordBytes)) : Zeros(recordBytes));
    }

    // Sends three choices, the middle one of length 0, and compares the texts as the slot read
    // them: title, sub-title and bottom first, then the choices in order.
    void menus() {
        const char *first = "Kanal";
        const char *third = "Ende";
        menu_t menu{};
        menu.title = Text("Hauptmenue");
        menu.subTitle = Text("Untertitel");
        menu.bottom = Text("Bitte waehlen");
        menu.itemCount = 3;
        menu.items[0] = Text(first);
        // Has a valid pointer but length 0. The slot is expected to find a null pointer in its
        // copy: an empty text with a pointer would give TextOf one NUL byte, which is not equal to
        // the empty array expected below.
        menu.items[1] = mmi_text_t{reinterpret_cast<const uint8_t *>("ignored"), 0};
        menu.items[2] = Text(third);
        int result = 0;
        KvController *controller = Controller();
        // The callback answers -1 here, as it does for the odd menus of the next test and after
        // the controller is gone.
        OnTask([&] { result = KvController::MmiMenuCallback(&menu, controller); });
        QCOMPARE(result, -1);
        const SeenSignal seen = Only("CiMenuUpadtaSig");
        QVERIFY(seen.onGuiThread);
        const QByteArrayList expected = {Held("Hauptmenue"),    Held("Untertitel"),
                                         Held("Bitte waehlen"), Held(first),
                                         QByteArray(),          Held(third)};
        QCOMPARE(seen.values, std::vector<qlonglong>{3});
        QCOMPARE(seen.texts, expected);
    }

    void menuOfNullTextsAndAnImpossibleTitle() {
        menu_t nulls{};
        // The highest count this test uses, with every choice a null pointer that claims five
        // bytes. The pointer decides: the slot must see null texts and nothing may be read through
        // them.
        nulls.itemCount = 255;
        for (auto &item : nulls.items) {
            item = mmi_text_t{nullptr, 5};
        }
        menu_t impossible{};
        // Only one character stands behind this length, and adding one for the NUL would wrap to 0
        // in 32 bits. The title has to arrive as null, while the other texts of the same menu come
        // through unharmed.
        impossible.title = mmi_text_t{reinterpret_cast<const uint8_t *>("x"), 0xFFFFFFFFu};
        impossible.subTitle = Text("Sub");
        impossible.bottom = Text("Unten");
        impossible.itemCount = 1;
        impossible.items[0] = Text("Eins");
        std::vector<int> results;
        KvController *controller = Controller();
        OnTask([&] { results.push_back(KvController::MmiMenuCallback(&nulls, controller)); });
        OnTask([&] { results.push_back(KvController::MmiMenuCallback(&impossible, controller)); });
        // A null menu is answered with -1 like the others but emits nothing, so two emissions are
        // expected from three calls.
        OnTask([&] { results.push_back(KvController::MmiMenuCallback(nullptr, controller)); });
        QCOMPARE(results, (std::vector<int>{-1, -1, -1}));
        Deliver();
        const std::vector<SeenSignal> seen = Recorder().Seen("CiMenuUpadtaSig");
        QCOMPARE(seen.size(), size_t{2});
        QCOMPARE(seen[0].values, std::vector<qlonglong>{255});
        QByteArrayList empty;
        // Three fixed texts and 255 choices make 258 null entries.
        for (int i = 0; i < 3 + 255; ++i) {
            empty.append(QByteArray());
        }
        QCOMPARE(seen[0].texts, empty);
        const QByteArrayList expected = {QByteArray(), Held("Sub"), Held("Unten"), Held("Eins")};
        QCOMPARE(seen[1].texts, expected);
    }

    // The slot's values are the blind flag, the answer length and the text length. Both calls
    // return 0 at once, without waiting for an answer.
    void enquiries() {
        const char *pin = "1234";
        const mmiEnq_t blind{1, 4, {}, reinterpret_cast<const uint8_t *>(pin), 4};
        // The pointer is null although the length says 5. The slot is expected to get length 0 and
        // a valid pointer to a lone NUL, which is Held(""). A missing menu text, in contrast,
        // arrives as a null pointer.
        const mmiEnq_t noText{0, 6, {}, nullptr, 5};
        uint8_t answer[MMI_ANSWER_BUFFER_SIZE] = {};
        std::vector<int> results;
        KvController *controller = Controller();
        OnTask([&] {
            results.push_back(KvController::MmiEnquiryCallback(&blind, answer, controller));
        });
        OnTask([&] {
            results.push_back(KvController::MmiEnquiryCallback(&noText, answer, controller));
        });
        QCOMPARE(results, (std::vector<int>{0, 0}));
        Deliver();
        const std::vector<SeenSignal> seen = Recorder().Seen("MmiEnqInputSig");
        QCOMPARE(seen.size(), size_t{2});
        QCOMPARE(seen[0].values, (std::vector<qlonglong>{1, 4, 4}));
        QCOMPARE(seen[0].texts, QByteArrayList{Held(pin)});
        QCOMPARE(seen[1].values, (std::vector<qlonglong>{0, 6, 0}));
        QCOMPARE(seen[1].texts, QByteArrayList{Held("")});
        // The callback has left the start of the answer buffer as it was.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(answer), 4), Zeros(4));
    }

    // Callbacks that come while the GUI thread is busy are each delivered
    // with their own record, in the order they came, long after the
    // receiver's buffers were reused.
    void queuedEmissionsKeepTheirRecordsAndOrder() {
        KvController *controller = Controller();
        const char *menuTitles[] = {"Erstes Menue", "Zweites Menue"};
        const char *enquiryTexts[] = {"PIN eingeben", "Neue PIN"};
        std::vector<std::string> order;
        for (int round = 0; round < 2; ++round) {
            // Kept in a writable string so that its characters can be overwritten after the call.
            std::string item = "Wahl " + std::to_string(round);
            menu_t menu{};
            menu.title = Text(menuTitles[round]);
            menu.itemCount = 1;
            menu.items[0] = Text(item.c_str());
            OnTask([&] { KvController::MmiMenuCallback(&menu, controller); });
            // Stands for a receiver that reuses its buffer. A slot that still read the source
            // would see only '#' characters, as delivery comes much later.
            std::memset(&item[0], '#', item.size());
            std::string text = enquiryTexts[round];
            const mmiEnq_t enquiry{0,
                                   4,
                                   {},
                                   reinterpret_cast<const uint8_t *>(text.data()),
                                   static_cast<uint32_t>(text.size())};
            // No answer buffer is passed here, and the enquiry must reach its slot all the same.
            OnTask([&] { KvController::MmiEnquiryCallback(&enquiry, nullptr, controller); });
            std::memset(&text[0], '#', text.size());
            order.insert(order.end(), {"CiMenuUpadtaSig", "MmiEnqInputSig"});
        }
        for (uint8_t percent : {10, 20, 30}) {
            // Every byte holds the same number, so a record mixed from two emissions would show up
            // in the comparison at the end.
            Bytes record(sizeof(SearchProgressInfo_t), percent);
            record[1] = percent;
            SendEvent(KvController::SearchProgressCallback, EVENT_SEARCH_PROGRESS, record);
            order.push_back("SearchProgressChangedSig");
        }
        // No event loop has run since the first call, so all seven emissions must still be
        // waiting: two menus, two enquiries and three progress records.
        QCOMPARE(Recorder().All().size(), size_t{0});
        Deliver();

        const std::vector<SeenSignal> all = Recorder().All();
        std::vector<std::string> names;
        for (const SeenSignal &seen : all) {
            names.push_back(seen.name);
        }
        QCOMPARE(names, order);
        for (int round = 0; round < 2; ++round) {
            // Sub-title and bottom were never set and arrive as null texts, hence the two empty
            // arrays between the title and the choice.
            const QByteArrayList menuTexts = {Held(menuTitles[round]), QByteArray(), QByteArray(),
                                              Held(("Wahl " + std::to_string(round)).c_str())};
            // Each round queued a menu and then an enquiry, so menus are at positions 0 and 2,
            // enquiries at 1 and 3, and the progress records follow from 4.
            QCOMPARE(all[size_t(round) * 2].texts, menuTexts);
            QCOMPARE(all[size_t(round) * 2 + 1].texts, QByteArrayList{Held(enquiryTexts[round])});
        }
        for (size_t i = 0; i < 3; ++i) {
            const QByteArray &record = all[4 + i].record;
            const char percent = char(10 * (i + 1));
            // Byte 0 carries the state 1 of a progress event; the bytes behind it are still the
            // 10, 20 or 30 that were sent.
            QCOMPARE(record[0], char(1));
            QCOMPARE(record.mid(1), QByteArray(record.size() - 1, percent));
        }
    }

    // Store notices and the host's close of the MMI session come on the GUI
    // thread: their slots have run when the call returns.
    void guiThreadCallsEmitAtOnce() {
        MMI_SetCloseNotifyCallback(KvController::MmiCloseCallback, Controller());
        CCAMsg_SetMsgNotifyCallback(KvController::CaMailCallback, Controller());
        QCOMPARE(CCAMsg_Init(), 0);
        uint32_t erased = 0;
        // Empties the store, so that the mail saved below is the one at index 0 when it is marked
        // as read.
        CCAMsg_File_Option(MSG_OPT_ERASE_ALL_MSG, &erased);
        Recorder().OnSlot({});
        // Taken after the store was set up and emptied, so notices from those steps do not count
        // towards the one expected later.
        const size_t mailsBefore = Recorder().Count("MailMessageSig");

        MMI_NotifyClose(0);
        // Counted without a delivery: an emission that had only been queued would still be missing
        // here.
        QCOMPARE(Recorder().Count("CloseMmiDisplaySig"), size_t{1});

        CaMsgInfo_t mail{};
        mail.m_bStatus = CCAMSG_STATUS_NEW;
        mail.m_wMsgType = 0;
        mail.m_wCrcValue = 0x1234;
        mail.m_wDataLen = 5;
        std::memcpy(mail.m_bMsgData, "Hallo", 5);
        QCOMPARE(CCAMsg_File_SaveOneMessage(&mail), 0);
        uint32_t index = 0;
        QCOMPARE(CCAMsg_File_Option(MSG_OPT_SET_MSG_READ, &index), 0);
        const std::vector<SeenSignal> mails = Recorder().Seen("MailMessageSig");
        // Saving the mail and marking it as read together add exactly one notice. The record that
        // comes with it is all zeros and not the mail that was saved.
        QCOMPARE(mails.size(), mailsBefore + 1);
        QVERIFY(mails.back().onGuiThread);
        QCOMPARE(mails.back().record, Zeros(sizeof(CaMsgInfo_t)));
        // Both registrations carry this test's controller as their context, and cleanup() destroys
        // it, so they are withdrawn before the test ends.
        MMI_SetCloseNotifyCallback(nullptr, nullptr);
        CCAMsg_SetMsgNotifyCallback(nullptr, nullptr);
    }

    // Two calls come from the same task, one with a mail and one with null. Only accepts a single
    // emission, so the null call must add none, and the record must match the mail byte for byte.
    void mailFromTheTask() {
        CaMsgInfo_t mail{};
        mail.m_MotionType = 1;
        mail.m_wMsgType = CCAMSG_TYPE_FINGERPRINT;
        mail.m_wDataLen = 3;
        std::memcpy(mail.m_bMsgData, "ABC", 3);
        KvController *controller = Controller();
        OnTask([&] {
            KvController::CaMailCallback(&mail, controller);
            KvController::CaMailCallback(nullptr, controller);
        });
        const SeenSignal seen = Only("MailMessageSig");
        QCOMPARE(seen.record, QByteArray(reinterpret_cast<const char *>(&mail), sizeof(mail)));
    }

    // The status record has 16 bytes: of 20 bytes sent the first 16 are kept, and 3 bytes are
    // followed by 13 zeros. The guide change has to arrive unaltered, with the kind of change as
    // the value.
    void signalStatusAndGuideChange() {
        const Bytes status = Pattern(20);
        EPG_EventChangeInfo_t change{};
        change.m_wServiceId = 0x0101;
        change.m_dwDateCount = 1;
        change.m_astDates[0] = EPG_ChangedDate_t{2026, 3, 1};
        KvController *controller = Controller();
        OnTask([&] {
            KvController::SignalStatusCallback(status.data(), 20, controller);
            KvController::SignalStatusCallback(status.data(), 3, controller);
            KvController::EpgEventChangeCallback(controller, change, EPG_CHANGE_SCHEDULE);
        });
        Deliver();
        const std::vector<SeenSignal> statuses = Recorder().Seen("SignalQualityStrengthChangedSig");
        QCOMPARE(statuses.size(), size_t{2});
        QCOMPARE(statuses[0].record, AsBytes(status).left(16));
        QCOMPARE(statuses[1].record, AsBytes(status).left(3) + Zeros(13));
        const SeenSignal guide = Only("EpgEventInfoChangeSig");
        QCOMPARE(guide.record, QByteArray(reinterpret_cast<const char *>(&change), sizeof(change)));
        QCOMPARE(guide.values, std::vector<qlonglong>{EPG_CHANGE_SCHEDULE});
    }

    void plainEvents() {
        // All of these are sent without a payload, so the values are what the slot gets in that
        // case, such as 6 for the pulled stick. EVENT_SERVICE_NOT_IN_TS appears twice with
        // different callbacks: the callback, not the id, decides which signal is emitted. Each
        // signal is listed once, as Only requires.
        const struct {
            EVENT_NotifyCallback callback;
            uint32_t eventId;
            const char *signal;
            std::vector<qlonglong> values;
        } events[] = {
            {KvController::StickStatusCallback, EVENT_STICK_OUT, "StickPullOutSig", {6}},
            {KvController::ServiceListCallback, EVENT_CHANNEL_LIST_LOADED, "GetService", {0}},
            {KvController::ChannelNeedUpdateCallback,
             EVENT_CHANNEL_NEED_UPDATE,
             "ChannelNeedUpdateSig",
             {}},
            {KvController::ChannelForceScanCallback,
             EVENT_CHANNEL_FORCE_SCAN,
             "ChannelForceSacnSig",
             {}},
            {KvController::NoUpgradeSwCallback, EVENT_NO_UPGRADE_SW, "NoUpgradeSwSig", {}},
            {KvController::ServiceNotInListCallback,
             EVENT_SERVICE_NOT_IN_LIST,
             "ServiceNotInListSig",
             {}},
            {KvController::NoTsInputCallback, EVENT_SERVICE_NOT_IN_TS, "StickNoTsInputSig", {}},
            {KvController::ServiceNotInTsCallback,
             EVENT_SERVICE_NOT_IN_TS,
             "ServiceNotInTsSig",
             {}},
        };
        for (const auto &event : events) {
            SendEvent(event.callback, event.eventId, {});
            const SeenSignal seen = Only(event.signal);
            QVERIFY2(seen.onGuiThread, event.signal);
            QCOMPARE(seen.values, event.values);
        }
        int closed = -1;
        KvController *controller = Controller();
        // Called by itself because it takes nothing but the context and returns a result, and so
        // does not fit the table.
        OnTask([&] { closed = KvController::MmiCloseCallback(controller); });
        QCOMPARE(closed, 0);
        QVERIFY(Only("CloseMmiDisplaySig").onGuiThread);
    }

    // Even on the GUI thread the reset request is queued: the reset slot
    // never runs inside the graph's own call.
    void graphResetOnlyForItsCode() {
        // The first code is not the one that asks for a reset. Only the second call may emit,
        // which makes the count 1 after the delivery and not 2.
        KvController::GraphEventCallback(Controller(), 0, 0, 0);
        KvController::GraphEventCallback(Controller(), kPlayNotifyVideoConnectFailed, 0, 0);
        // This call came on the recorder's own thread, where an automatic connection would have
        // run the slot at once. A count of 0 shows that the request was queued.
        QCOMPARE(Recorder().Count("ResetFilterGraphSig"), size_t{0});
        Deliver();
        QCOMPARE(Recorder().Count("ResetFilterGraphSig"), size_t{1});
    }

    void dateChangesOncePerCalendarDate() {
        // Sets the clock of the receiver, in UTC, to a time in March 2026, so the test does not
        // depend on the date of the machine.
        auto setClock = [](uint16_t day, uint16_t hour, uint16_t minute, uint16_t second) {
            const DT_SystemTime_t time{2026, 3, 0, day, hour, minute, second};
            dt_set_utc_time(&time);
        };
        KvController *controller = Controller();
        auto checkOnPsisi = [&] {
            OnTask([&] { KvController::EpgDateChangeCallback(controller); });
            Deliver();
        };
        // A new controller has reported no date yet, so the first check emits.
        setClock(1, 10, 0, 0);
        checkOnPsisi();
        QCOMPARE(Recorder().Count("EpgDateTimeChangeSig"), size_t{1});
        // Later on the same date: the count has to stay at 1.
        setClock(1, 23, 59, 58);
        checkOnPsisi();
        QCOMPARE(Recorder().Count("EpgDateTimeChangeSig"), size_t{1});
        // Only three seconds of clock time later, but on the next date, so the count goes to 2.
        // What matters is the date and not the time that has passed.
        setClock(2, 0, 0, 1);
        checkOnPsisi();
        QCOMPARE(Recorder().Count("EpgDateTimeChangeSig"), size_t{2});
        QVERIFY(Recorder().Seen("EpgDateTimeChangeSig").back().onGuiThread);
    }

    // The registrations reach the receiver: event 9 goes to the second of
    // its two callbacks, and the first date check reaches nobody.
    void registrationsReachTheEventBus() {
        // Removed while the callbacks are registered, so that no slot is connected if the
        // registration itself emits. The new recorder starts with an empty list and sees only what
        // the events below cause.
        m_recorder.reset();
        Controller()->RegisterCallbacks();
        m_recorder = std::make_unique<ControllerRecorder>(*m_controller);
        QCOMPARE(EVENT_SendEvent(EVENT_SERVICE_NOT_IN_TS, nullptr, 0), 1);
        const uint8_t inList = 1;
        QCOMPARE(EVENT_SendEvent(EVENT_CHANNEL_UPDATE, &inList, 1), 1);
        // This event was sent last, so its arrival serves as the mark after which the earlier one
        // is taken as delivered. The zero counts below would say little without such a wait.
        QVERIFY(Recorder().WaitFor("ChannelUppdateSig"));
        QCOMPARE(Recorder().Count("ServiceNotInTsSig"), size_t{1});
        QCOMPARE(Recorder().Count("StickNoTsInputSig"), size_t{0});
        QCOMPARE(Recorder().Count("EpgDateTimeChangeSig"), size_t{0});
    }

    // Covers both ways of placing a block. With y at 0 each row is copied separately to column x,
    // and columns from 492 on are cut off. With y above 0 the block is one run of bytes starting
    // at row y, and x plays no part.
    void teletextBlocks_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("header rows at x") << 100 << 0 << 12 << 10;
        QTest::newRow("rows from y, x not used") << 77 << 5 << 492 << 20;
        // Row 1000 plus 40 rows reaches beyond the plane, so only the bytes up to its end may be
        // written.
        QTest::newRow("past the plane's end") << 0 << 1000 << 492 << 40;
        // Of 20 columns starting at 480 only 12 fit below 492, in each of the three rows.
        QTest::newRow("header row cut at column 492") << 480 << 0 << 20 << 3;
    }

    void teletextBlocks() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        TeletextBlock block{uint32_t(width), uint32_t(height)};
        KvController *controller = Controller();
        OnTask([&] {
            // The display size is 0 x 0 here, so a teletext block must be drawn without regard to
            // it.
            KvController::DrawBitmapCallback(controller, 0, 0, uint16_t(x), uint16_t(y),
                                             &block.bitmap);
        });
        const SeenSignal seen = Only("DrawBitmapSig");
        // Also guards the memcpy: if there was no single emission, Only returned an empty record
        // and onGuiThread is false, so the test ends here.
        QVERIFY(seen.onGuiThread);
        QCOMPARE(seen.values, (std::vector<qlonglong>{x, y}));
        Bitmap_T descriptor{};
        std::memcpy(&descriptor, seen.record.constData(), sizeof(descriptor));
        QCOMPARE(descriptor.kind, uint32_t{CAPTION_BITMAP_TELETEXT});
        QCOMPARE(descriptor.width, uint32_t(width));
        QCOMPARE(descriptor.height, uint32_t(height));
        // The slot gets pointers to the controller's own planes and not to the block, which need
        // not outlive the callback. The width and height are still those of the block.
        QCOMPARE(descriptor.pixels, controller->GlyphIndexPlane());
        QCOMPARE(descriptor.mask, controller->GlyphFlagPlane());

        const size_t planeBytes = CaptionPlanes::kGlyphPlaneBytes;
        const std::vector<uint8_t> index = Plane(controller->GlyphIndexPlane(), 0, planeBytes);
        const std::vector<uint8_t> flags = Plane(controller->GlyphFlagPlane(), 0, planeBytes);
        std::vector<uint8_t> expected(planeBytes);
        if (y > 0) {
            // The run is capped at what is left of the plane behind row y, which is the case that
            // the row with y 1000 tries.
            const size_t start = size_t(y) * CaptionPlanes::kGlyphStride;
            const size_t run = std::min(block.pixels.size(), planeBytes - start);
            std::copy_n(block.pixels.begin(), run, expected.begin() + long(start));
        } else {
            // For x 480 and width 20 this is min(20, 12) = 12. The source still advances by the
            // full width of 20 per row, so the cut pixels are skipped and do not slip into the
            // next row.
            const size_t columns = std::min<size_t>(size_t(width), 492 - size_t(x));
            for (size_t row = 0; row < size_t(height); ++row) {
                std::copy_n(block.pixels.begin() + long(row * size_t(width)), columns,
                            expected.begin() + long(size_t(x) + row * 492));
            }
        }
        QVERIFY(index == expected);
        std::vector<uint8_t> expectedFlags(planeBytes);
        // The block's pixels are at least 1, so a flag is expected exactly where an index was
        // written, and the untouched rest must be 0 in both planes.
        for (size_t i = 0; i < planeBytes; ++i) {
            expectedFlags[i] = expected[i] != 0 ? 1 : 0;
        }
        QVERIFY(flags == expectedFlags);
    }

    // A clear empties what was drawn since the last one, each time.
    void teletextPlanesClearEveryDrawing() {
        TeletextBlock block{12, 10};
        KvController *controller = Controller();
        const std::vector<uint8_t> zeros(CaptionPlanes::kGlyphPlaneBytes);
        // The second round draws after a clear, so it fails if clearing works just once. The
        // doubled call to clear shows that emptying planes that are already empty does no harm.
        for (int round = 0; round < 2; ++round) {
            OnTask(
                [&] { KvController::DrawBitmapCallback(controller, 0, 0, 100, 0, &block.bitmap); });
            QVERIFY(Plane(controller->GlyphIndexPlane(), 0, zeros.size()) != zeros);
            controller->ClearTeletextPlanes();
            controller->ClearTeletextPlanes();
            QVERIFY(Plane(controller->GlyphIndexPlane(), 0, zeros.size()) == zeros);
            QVERIFY(Plane(controller->GlyphFlagPlane(), 0, zeros.size()) == zeros);
        }
    }

    // Each row gives the packed bytes, the pixels expected one per byte, and the depth the slot is
    // told. Pixels are packed without padding at the end of a row: at depth 4 and width 3 the six
    // pixels take exactly three bytes.
    void subtitleRegionUnpacking_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<QByteArray>("pixels");
        QTest::addColumn<int>("reportedDepth");
        // Row 1 starts with the low nibble of byte 1.
        QTest::newRow("depth 4") << 4 << 3 << 2 << QByteArray("\x12\x34\x56", 3)
                                 << QByteArray("\x01\x02\x03\x04\x05\x06", 6) << 4;
        // 0xE4 is 11 10 01 00 in binary, so the pixels are 3, 2, 1, 0: the highest bits come
        // first.
        QTest::newRow("depth 2") << 2 << 4 << 1 << QByteArray("\xE4", 1)
                                 << QByteArray("\x03\x02\x01\x00", 4) << 2;
        // A depth above 8 is read as one byte per pixel and reported as 8.
        QTest::newRow("depth 9") << 9 << 2 << 1 << QByteArray("\x81\xFE", 2)
                                 << QByteArray("\x81\xFE", 2) << 8;
        QTest::newRow("depth 8") << 8 << 2 << 1 << QByteArray("\x07\x09", 2)
                                 << QByteArray("\x07\x09", 2) << 8;
        // Only the mask is marked.
        QTest::newRow("depth 1") << 1 << 3 << 1 << QByteArray("\xFF", 1) << QByteArray(3, '\0')
                                 << 1;
    }

    void subtitleRegionUnpacking() {
        QFETCH(int, depth);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QByteArray, packed);
        QFETCH(QByteArray, pixels);
        QFETCH(int, reportedDepth);
        const Region region(uint32_t(width), uint32_t(height), uint8_t(depth),
                            Bytes(packed.begin(), packed.end()));
        // Places the region well inside the display, so its first pixel lies at byte 50 * 720 +
        // 100 = 36100 of the plane.
        constexpr uint16_t w = 720, h = 576, x = 100, y = 50;
        KvController *controller = Controller();
        OnTask([&] { KvController::DrawBitmapCallback(controller, w, h, x, y, region.Bitmap()); });
        const SeenSignal seen = Only("DrawSubtitleBitmap");
        QVERIFY(!seen.onGuiThread);
        // A direct slot that reads the planes depends on this lock. The check also stops the test
        // before the memcpy if Only found no single emission.
        QVERIFY(seen.planesLocked);
        QCOMPARE(seen.values, (std::vector<qlonglong>{w, h, x, y}));
        Bitmap_T descriptor{};
        std::memcpy(&descriptor, seen.record.constData(), sizeof(descriptor));
        QCOMPARE(int(descriptor.depth), reportedDepth);
        // The descriptor keeps the region's own position, 11 and 22, although the pixels were
        // placed at 100 and 50.
        QCOMPARE(descriptor.x, 11u);
        QCOMPARE(descriptor.y, 22u);
        QCOMPARE(seen.clut, QByteArray(reinterpret_cast<const char *>(region.region.clut),
                                       int(sizeof(region.region.clut))));
        // Compares one row at a time, since the rows of the region lie w bytes apart in the plane
        // but directly behind each other in the expected pixels.
        for (int row = 0; row < height; ++row) {
            const int at = (y + row) * w + x;
            QCOMPARE(seen.plane.mid(at, width), pixels.mid(row * width, width));
            QCOMPARE(seen.mask.mid(at, width), QByteArray(width, '\x01'));
        }
        // The loop looked only inside the region. The total shows that nothing outside it was
        // marked.
        QCOMPARE(seen.mask.count('\x01'), width * height);
    }

    void subtitleRegionOfDepthZeroIsIgnored() {
        const Region region(2, 2, 0, Bytes{1, 2, 3, 4});
        KvController *controller = Controller();
        OnTask(
            [&] { KvController::DrawBitmapCallback(controller, 720, 576, 0, 0, region.Bitmap()); });
        // No delivery is needed, as this slot is direct and would have run inside the call.
        QCOMPARE(Recorder().Count("DrawSubtitleBitmap"), size_t{0});
        QVERIFY(Plane(controller->SubtitleMask(), 0, 720 * 576) == std::vector<uint8_t>(720 * 576));
    }

    // Regions accumulate; the overlay hears of them once, after the last.
    void regionsOfASetAreToldOnce() {
        const Region first(2, 1, 8, Bytes{5, 6}, false);
        const Region second(2, 1, 8, Bytes{7, 8}, false);
        const Region third(2, 1, 8, Bytes{9, 10}, true);
        KvController *controller = Controller();
        OnTask([&] {
            // On a display 100 wide the three regions begin at bytes 0, 1 * 100 + 10 = 110 and 2 *
            // 100 + 20 = 220. The slot must find all of them, so the first two have to stay in the
            // plane until the last arrives.
            KvController::DrawBitmapCallback(controller, 100, 50, 0, 0, first.Bitmap());
            KvController::DrawBitmapCallback(controller, 100, 50, 10, 1, second.Bitmap());
            KvController::DrawBitmapCallback(controller, 100, 50, 20, 2, third.Bitmap());
        });
        const SeenSignal seen = Only("DrawSubtitleBitmap");
        QCOMPARE(seen.plane.mid(0, 2), QByteArray("\x05\x06", 2));
        QCOMPARE(seen.plane.mid(110, 2), QByteArray("\x07\x08", 2));
        QCOMPARE(seen.plane.mid(220, 2), QByteArray("\x09\x0A", 2));
        // Three regions of two pixels each, and nothing else marked.
        QCOMPARE(seen.mask.count('\x01'), 6);
    }

    // Pixels outside the display are skipped while the source runs on; a
    // display larger than the plane draws nothing.
    void regionsAreBoundedByTheDisplay() {
        const Region wide(4, 2, 8, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
        KvController *controller = Controller();
        OnTask([&] {
            // Only two of four columns and both rows fit at (98, 38) on 100 x 40. The first row
            // shows 1, 2 and the second 5, 6: the pixels 3 and 4 are passed over and not carried
            // into the next row.
            KvController::DrawBitmapCallback(controller, 100, 40, 98, 38, wide.Bitmap());
            // One column too many, one row too many, and a width of 0. None of these may emit, so
            // Only still finds the single emission of the first call.
            KvController::DrawBitmapCallback(controller, 1921, 1080, 0, 0, wide.Bitmap());
            KvController::DrawBitmapCallback(controller, 1920, 1081, 0, 0, wide.Bitmap());
            KvController::DrawBitmapCallback(controller, 0, 576, 0, 0, wide.Bitmap());
        });
        const SeenSignal seen = Only("DrawSubtitleBitmap");
        QCOMPARE(seen.plane.mid(38 * 100 + 98, 2), QByteArray("\x01\x02", 2));
        QCOMPARE(seen.plane.mid(39 * 100 + 98, 2), QByteArray("\x05\x06", 2));
        QCOMPARE(seen.mask.count('\x01'), 4);
    }

    // The overlay keeps the rectangle; the subtitle plane is cleared after
    // its slot ran.
    void transparentBoxClearsAfterTheSlot() {
        const Region region(2, 1, 8, Bytes{3, 4});
        const Rect_T box{10, 20, 30, 40};
        KvController *controller = Controller();
        std::vector<uint8_t> maskInSlot;
        // Runs on the task's thread with the planes lock held, so the mask is read directly: Plane
        // would try to take the same lock again and block. The test for an empty vector keeps the
        // view of the first box when the second one arrives.
        Recorder().OnSlot([&](const SeenSignal &seen) {
            if (seen.name == "TransparentBoxSig" && maskInSlot.empty()) {
                maskInSlot.assign(controller->SubtitleMask(), controller->SubtitleMask() + 2);
            }
        });
        int result = -1;
        OnTask([&] {
            KvController::DrawBitmapCallback(controller, 100, 50, 0, 0, region.Bitmap());
            result = KvController::TransparentBoxCallback(controller, &box);
            // Without a box the signal is still emitted, with a rectangle of zeros.
            KvController::TransparentBoxCallback(controller, nullptr);
        });
        // The check refers to locals of this test, and more boxes are sent further down, so it is
        // removed first.
        Recorder().OnSlot({});
        QCOMPARE(result, 0);
        // Both pixels were still marked while the slot ran, so the clear came after it.
        QCOMPARE(maskInSlot, (std::vector<uint8_t>{1, 1}));
        const std::vector<SeenSignal> boxes = Recorder().Seen("TransparentBoxSig");
        QCOMPARE(boxes.size(), size_t{2});
        QVERIFY(!boxes[0].onGuiThread && boxes[0].planesLocked);
        QCOMPARE(boxes[0].record, QByteArray(reinterpret_cast<const char *>(&box), 8));
        QCOMPARE(boxes[1].record, Zeros(8));
        // The whole plane is compared and not just the two pixels, as the clear has to leave
        // nothing behind anywhere.
        QVERIFY(Plane(controller->SubtitleMask(), 0, CaptionPlanes::kSubtitlePlaneBytes) ==
                std::vector<uint8_t>(CaptionPlanes::kSubtitlePlaneBytes));
        QVERIFY(Plane(controller->SubtitlePlane(), 0, CaptionPlanes::kSubtitlePlaneBytes) ==
                std::vector<uint8_t>(CaptionPlanes::kSubtitlePlaneBytes));

        // A region drawn after a clear is cleared by the next box.
        OnTask([&] {
            KvController::DrawBitmapCallback(controller, 100, 50, 0, 0, region.Bitmap());
            KvController::TransparentBoxCallback(controller, &box);
        });
        QVERIFY(Plane(controller->SubtitleMask(), 0, CaptionPlanes::kSubtitlePlaneBytes) ==
                std::vector<uint8_t>(CaptionPlanes::kSubtitlePlaneBytes));
        QVERIFY(Plane(controller->SubtitlePlane(), 0, CaptionPlanes::kSubtitlePlaneBytes) ==
                std::vector<uint8_t>(CaptionPlanes::kSubtitlePlaneBytes));
    }

    // The task changes the box between the call and the delivery. The queued slot must still see
    // 1, 2, 3, 4 and not the four nines. A null box arrives as zeros.
    void fillBoxIsACopy() {
        Rect_T box{1, 2, 3, 4};
        KvController *controller = Controller();
        OnTask([&] {
            KvController::FillBoxCallback(controller, &box, 0x21);
            box = Rect_T{9, 9, 9, 9};
            KvController::FillBoxCallback(controller, nullptr, 5);
        });
        Deliver();
        const std::vector<SeenSignal> fills = Recorder().Seen("FillBoxSig");
        QCOMPARE(fills.size(), size_t{2});
        const Rect_T first{1, 2, 3, 4};
        QCOMPARE(fills[0].record, QByteArray(reinterpret_cast<const char *>(&first), 8));
        QCOMPARE(fills[0].values, std::vector<qlonglong>{0x21});
        QCOMPARE(fills[1].record, Zeros(8));
    }

    // The size comes in two halves of 32 bits. A high half of 1 with 1000 below it means
    // 4,294,968,296 bytes, which must be refused and not cut down to 1000. An empty image and one
    // of 20 MiB are refused too.
    void subtitleImages_data() {
        QTest::addColumn<qlonglong>("size");
        QTest::addColumn<uint32_t>("sizeHigh");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1,000 bytes") << qlonglong{1000} << 0u << true;
        QTest::newRow("no bytes") << qlonglong{0} << 0u << false;
        QTest::newRow("20 MiB") << qlonglong{20 * 1024 * 1024} << 0u << false;
        QTest::newRow("count above 32 bits") << qlonglong{1000} << 1u << false;
    }

    // The slot is direct, so the emissions are recorded when OnTask returns and no delivery is
    // needed.
    void subtitleImages() {
        QFETCH(qlonglong, size);
        QFETCH(uint32_t, sizeHigh);
        QFETCH(bool, shown);
        const Bytes image = Pattern(size_t(size));
        KvController *controller = Controller();
        OnTask([&] {
            KvController::SubtitleBufferCallback(controller, 720, 576, 16, 32, uint32_t(size),
                                                 sizeHigh, image.data());
            // A null image is ignored even though its size is acceptable, so it adds nothing to
            // the count in any row.
            KvController::SubtitleBufferCallback(controller, 720, 576, 16, 32, 10, 0, nullptr);
        });
        const std::vector<SeenSignal> seen = Recorder().Seen("DrawSubtitleBmp");
        QCOMPARE(seen.size(), size_t(shown ? 1 : 0));
        if (shown) {
            QVERIFY(!seen[0].onGuiThread);
            QCOMPARE(seen[0].values, (std::vector<qlonglong>{720, 576, 16, 32, size}));
            QCOMPARE(seen[0].record, AsBytes(image));
            // The slot was given an array of its own, which it could delete. Deleting the
            // receiver's buffer would have been wrong. Only the addresses are compared, since the
            // array is already freed.
            QVERIFY(seen[0].array != static_cast<const void *>(image.data()));
        }
    }

    // Without a slot the array is freed by the controller itself.
    void subtitleImageWithoutSlot() {
        // With the recorder gone nothing is connected, so there is no slot to delete the array and
        // no emission to count; the call just has to return.
        m_recorder.reset();
        const Bytes image = Pattern(1000);
        KvController *controller = Controller();
        OnTask([&] {
            KvController::SubtitleBufferCallback(controller, 720, 576, 0, 0, 1000, 0, image.data());
        });
    }

    // Callbacks keep coming from four tasks while the controller goes: none
    // touches it after its destructor, and the menu callback still answers
    // -1. Emissions still queued are dropped with their records.
    void callbacksDuringTeardown() {
        // Kept as a plain pointer because the tasks go on passing it after the controller is
        // destroyed. The test does not follow it then; it serves only as the context that the
        // callbacks have to recognise as no longer live.
        KvController *controller = Controller();
        const size_t emittedBefore = Recorder().All().size();
        std::atomic<bool> stop{false};
        std::atomic<int> wrongResults{0};
        std::atomic<int> calls{0};
        // Each task's rounds: all four have called before the controller
        // goes (a busy machine may hold a task back for a while).
        std::array<std::atomic<int>, 4> rounds{};
        menu_t menu{};
        menu.title = Text("Menue");
        menu.itemCount = 1;
        menu.items[0] = Text("Eins");
        const Bytes progress(sizeof(SearchProgressInfo_t), 1);
        const Bytes image = Pattern(64);
        const Region region(2, 1, 8, Bytes{1, 2});
        TeletextBlock block(12, 2);
        std::vector<std::thread> tasks;
        tasks.emplace_back([&] {
            while (!stop) {
                // The comparison adds 1 for each answer other than -1, before or after the
                // controller goes.
                wrongResults += KvController::MmiMenuCallback(&menu, controller) != -1;
                ++calls;
                ++rounds[0];
            }
        });
        tasks.emplace_back([&] {
            while (!stop) {
                Bytes copy = progress;
                KvController::SearchProgressCallback(EVENT_MODULE_UI, EVENT_SEARCH_PROGRESS,
                                                     controller, copy.data(),
                                                     uint32_t(copy.size()));
                KvController::StickStoredCallback(EVENT_MODULE_UI, EVENT_STICK_STORED, controller,
                                                  copy.data(), 1);
                ++rounds[1];
            }
        });
        tasks.emplace_back([&] {
            while (!stop) {
                // This task draws a region, draws a teletext block and clears with a box in turn,
                // so that both kinds of planes are in use when the controller is destroyed.
                KvController::DrawBitmapCallback(controller, 720, 576, 0, 0, region.Bitmap());
                KvController::DrawBitmapCallback(controller, 0, 0, 0, 3, &block.bitmap);
                KvController::TransparentBoxCallback(controller, nullptr);
                ++rounds[2];
            }
        });
        tasks.emplace_back([&] {
            while (!stop) {
                KvController::SubtitleBufferCallback(controller, 720, 576, 0, 0, 64, 0,
                                                     image.data());
                KvController::GraphEventCallback(controller, kPlayNotifyVideoConnectFailed, 0, 0);
                ++rounds[3];
            }
        });
        // Waits until the menu callback has run more than 50 times and each task has finished more
        // than five rounds, so all four are in full swing at the reset. The macro runs the event
        // loop meanwhile, and queued slots are served.
        QTRY_VERIFY(calls > 50 && std::all_of(rounds.begin(), rounds.end(),
                                              [](const std::atomic<int> &n) { return n > 5; }));
        // Destroys the controller while the four tasks keep calling. The recorder stays, so it can
        // show whether a slot still runs afterwards.
        m_controller.reset();
        const int callsAtEnd = calls;
        // The menu callback must go on returning after the controller is gone; if it blocked or
        // waited for a controller, the count would stand still.
        QTRY_VERIFY(calls > callsAtEnd + 50);
        stop = true;
        for (std::thread &task : tasks) {
            task.join();
        }
        QCOMPARE(wrongResults.load(), 0);
        // Read after the tasks have joined, so no new emission can come. One more delivery must
        // add nothing, which shows that no queued emission is left over.
        const size_t direct = Recorder().All().size();
        Deliver();
        QCOMPARE(Recorder().All().size(), direct);
        // Keeps the comparison above from passing merely because nothing had been recorded at all.
        QVERIFY(direct > emittedBefore);
    }

    // A callback whose context is not the live controller does nothing.
    void strangersAreIgnored() {
        // Its address is a valid pointer that is not a controller, so the callback has to turn it
        // away without using what it points at. The null context is tried as well, with a payload
        // that would emit for a live controller.
        int stranger = 0;
        const Bytes flag{1};
        Bytes copy = flag;
        OnTask([&] {
            KvController::StickStoredCallback(EVENT_MODULE_UI, EVENT_STICK_STORED, &stranger,
                                              copy.data(), 1);
            KvController::StickStoredCallback(EVENT_MODULE_UI, EVENT_STICK_STORED, nullptr,
                                              copy.data(), 1);
            // Inside the lambda a failed comparison is recorded for the test but leaves only the
            // lambda, so the checks below still run.
            QCOMPARE(KvController::MmiMenuCallback(nullptr, &stranger), -1);
        });
        Deliver();
        // Looks at all signals and not just the two that were called, so an emission under any
        // name fails the test.
        QCOMPARE(Recorder().All().size(), size_t{0});
    }
};

} // namespace

// Creates a QCoreApplication without a GUI, which is enough for the event queue the tests rely on.
// Its main thread is the one that the tests and the recorder treat as the GUI thread.
QTEST_GUILESS_MAIN(ControllerTest)
#include "controller_test.moc"
