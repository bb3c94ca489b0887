// The one bridge from the receiver part to the user interface: it registers
// a C callback with every callback setter of the receiver and turns each
// report into one signal.
//
// Hand-over: a callback on a receiver task copies its payload into a record
// of its own and queues the emission to the controller's (GUI) thread,
// which emits the signal with the record's address and frees the record
// when the emission returns; a slot reads the record while it runs and keeps
// no pointer. Emissions from receiver tasks keep the order of their
// callbacks. A callback that runs on the GUI thread emits at once, so its
// slots have run when it returns (the graph's reset request excepted: it is
// always queued). The three subtitle signals are emitted on the caption
// task itself, for slots connected direct.
//
// Caption planes: teletext drawings land in the glyph planes, subtitle
// regions in the subtitle plane and mask (caption_planes.h). One lock of the
// controller guards them and the drawing descriptor: the controller holds it
// while it writes or clears them and across the subtitle-region emission;
// a reader or clearer on the GUI thread takes it before its own mutex, and
// a direct slot, which runs with it held, never takes it again. Nobody
// holding it waits for the GUI thread.
//
// After the destructor no callback touches the controller or emits: the
// destructor waits until every callback that was inside has returned.
#ifndef TAVELLO_APP_KV_CONTROLLER_H
#define TAVELLO_APP_KV_CONTROLLER_H

#include "caption_planes.h"

#include "ciresource/mmi.h"
#include "play/caption/caption_osd.h"
#include "play/play.h"
#include "si/dvb_service.h"
#include "si/epg_ingest.h"
#include "si/search.h"
#include "stick/app/ccamsg.h"
#include "stick/app/stick_info.h"
#include "stick/app/tuner_status.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

class KvController : public QObject {
    Q_OBJECT
public:
    // Becomes the controller that the receiver's callbacks reach.
    explicit KvController(QObject *parent = nullptr);
    // The receiver keeps the registrations; from here on every callback
    // returns at once. Waits until the callbacks inside have returned (a
    // callback of the calling thread that deletes the controller from its
    // slot is not waited for).
    ~KvController() override;
    KvController(const KvController &) = delete;
    KvController &operator=(const KvController &) = delete;

    // Registers every callback with this controller as context, then runs
    // the date check once. Called once, on the GUI thread, before the
    // receiver modules start.
    void RegisterCallbacks();
    // Emits EpgDateTimeChangeSig when the calendar date of the receiver
    // clock differs from the one of the last check.
    void CheckDateChange();

    // The caption planes (see the file comment). The planes are read and
    // cleared with the lock held; the clears leave the lock to the caller.
    std::mutex &PlanesLock() { return m_planesLock; }
    void ClearTeletextPlanes() { m_planes.ClearTeletext(); }
    void ClearSubtitlePlanes() { m_planes.ClearSubtitle(); }
    const uint8_t *GlyphIndexPlane() const { return m_planes.GlyphIndexPlane(); }
    const uint8_t *GlyphFlagPlane() const { return m_planes.GlyphFlagPlane(); }
    const uint8_t *SubtitlePlane() const { return m_planes.SubtitlePlane(); }
    const uint8_t *SubtitleMask() const { return m_planes.SubtitleMask(); }

    // The callbacks, with the argument lists of their setters; the context
    // is the controller.
    static void SignalStatusCallback(const uint8_t *status, uint32_t length, void *context);
    static void GraphEventCallback(void *context, uint32_t code, uint32_t param1, uint32_t param2);
    static void SearchProgressCallback(uint32_t module, uint32_t eventId, void *context,
                                       void *payload, uint32_t length);
    static void StickStatusCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                                    uint32_t length);
    static void ServiceListCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                                    uint32_t length);
    static void EsInfoCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                               uint32_t length);
    static void ChannelUpdateCallback(uint32_t module, uint32_t eventId, void *context,
                                      void *payload, uint32_t length);
    static void ChannelNeedUpdateCallback(uint32_t module, uint32_t eventId, void *context,
                                          void *payload, uint32_t length);
    static void ChannelForceScanCallback(uint32_t module, uint32_t eventId, void *context,
                                         void *payload, uint32_t length);
    static void StickUpdateAvailableCallback(uint32_t module, uint32_t eventId, void *context,
                                             void *payload, uint32_t length);
    static void StickRunLoaderCallback(uint32_t module, uint32_t eventId, void *context,
                                       void *payload, uint32_t length);
    static void StickStoredCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                                    uint32_t length);
    static void StickUpgradeStatusCallback(uint32_t module, uint32_t eventId, void *context,
                                           void *payload, uint32_t length);
    static void NoUpgradeSwCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                                    uint32_t length);
    static void StickTriggerStatusCallback(uint32_t module, uint32_t eventId, void *context,
                                           void *payload, uint32_t length);
    static void StickCamInfoCallback(uint32_t module, uint32_t eventId, void *context,
                                     void *payload, uint32_t length);
    static void ServiceNotInListCallback(uint32_t module, uint32_t eventId, void *context,
                                         void *payload, uint32_t length);
    static void NoTsInputCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                                  uint32_t length);
    static void ServiceNotInTsCallback(uint32_t module, uint32_t eventId, void *context,
                                       void *payload, uint32_t length);
    static void ForceTuneCallback(uint32_t module, uint32_t eventId, void *context, void *payload,
                                  uint32_t length);
    static void ChannelListSavedCallback(uint32_t module, uint32_t eventId, void *context,
                                         void *payload, uint32_t length);
    // -1 always: the user's choice comes later through mmi_enter_choice.
    static int MmiMenuCallback(const menu_t *menu, void *context);
    static int MmiEnquiryCallback(const mmiEnq_t *enquiry, uint8_t *answer, void *context);
    static int MmiCloseCallback(void *context);
    static void CaMailCallback(const CaMsgInfo_t *message, void *context);
    static void EpgEventChangeCallback(void *context, EPG_EventChangeInfo_t info, uint32_t kind);
    static void EpgDateChangeCallback(void *context);

    // The caption module's drawing callbacks (kv_controller_caption.cpp).
    // The six output hooks do nothing.
    static void CaptionNotifyCallback(void *context);
    static int TransparentBoxCallback(void *context, const Rect_T *rect);
    static void FillBoxCallback(void *context, const Rect_T *rect, uint32_t colour);
    // Kind 1: a block of teletext rows (w and h are 0); kind 4: a subtitle
    // region (a SubtitleRegionBitmap; w and h the display size, x and y the
    // region's position).
    static void DrawBitmapCallback(void *context, uint16_t w, uint16_t h, uint16_t x, uint16_t y,
                                   const Bitmap_T *bitmap);
    // The byte count comes as two 32-bit words, low word first.
    static void SubtitleBufferCallback(void *context, uint16_t w, uint16_t h, uint16_t x,
                                       uint16_t y, uint32_t size, uint32_t sizeHigh,
                                       const uint8_t *image);

    // Encoded subtitle images above this size are dropped.
    static constexpr uint64_t kMaxSubtitleImageBytes = 16 * 1024 * 1024;

signals:
    void CloseMmiDisplaySig();
    void CiMenuUpadtaSig(menu_t *pMenu);
    void StickPullOutSig(uint status);
    void SearchProgressChangedSig(SearchProgressInfo_t *info);
    void SignalQualityStrengthChangedSig(tuner_status_t *status);
    void MmiEnqInputSig(mmiEnq_t *pEnq);
    void MailMessageSig(CaMsgInfo_t *CaMsgInfo);
    void GetService(int type);
    void ChannelUppdateSig(int flag);
    void StickNoTsInputSig();
    // Points at a zero-filled service record whose key is the one to tune.
    void ForceTuneSig(dvb_service_t *ser);
    // The receiver's answer to a save of the channel list into folder.
    void ChannelListSavedSig(const QString &folder, bool saved);
    void TransparentBoxSig(Rect_T *pRect);
    void FillBoxSig(Rect_T *pRect, long xColor);
    // pBitmapFont: a copy of the teletext descriptor, whose planes are the
    // controller's glyph planes (read them under the planes lock).
    void DrawBitmapSig(ushort x, ushort y, Bitmap_T *pBitmapFont);
    // The slot owns the array (array delete) when one is connected;
    // emitted with the planes lock held.
    void DrawSubtitleBmp(ushort w, ushort h, ushort x, ushort y, qlonglong size,
                         void *pBitmapbuffer);
    // pBitmapFont: the descriptor, a SubtitleRegionBitmap; emitted with the
    // planes lock held.
    void DrawSubtitleBitmap(ushort w, ushort h, ushort x, ushort y, Bitmap_T *pBitmapFont);
    void BackMoreEsInfoSig(MoreInfo_t *info);
    void StickUpdateAvailableSig(bool IsAvailable);
    void StickRunLoaderSig(bool IsRunloader);
    void StickStoredSig(bool IsStored);
    // erorCode: the four error-code bytes of a failure (zero after success).
    void StickUpgradeStatusSig(bool IsUpgradeOK, const char *erorCode);
    void NoUpgradeSwSig();
    void StickTriggerStatusSig(bool IsTriggered);
    void StickCamInfoSig(dongle_info *info);
    void ServiceNotInListSig();
    void ServiceNotInTsSig();
    void ChannelNeedUpdateSig();
    void ChannelForceSacnSig();
    void EpgEventInfoChangeSig(EPG_EventChangeInfo_t *eventChangeInfo, int type);
    void EpgDateTimeChangeSig();
    void ResetFilterGraphSig();

private:
    // The calendar date of the last date check.
    struct LastDate {
        int32_t year = 0;
        int32_t month = 0;
        int32_t day = 0;
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t second = 0;
        int64_t seconds = 0;
    };

    bool OnGuiThread() const { return QThread::currentThreadId() == m_guiThread; }

    // Runs the emission now on the GUI thread, else queues it to the GUI
    // thread; what it holds is freed after it ran, or with the queue when
    // the controller goes first.
    template <typename Emission> void Deliver(Emission emission) {
        if (OnGuiThread()) {
            emission();
        } else {
            Queue(std::move(emission));
        }
    }
    template <typename Emission> void Queue(Emission emission) {
        QMetaObject::invokeMethod(this, std::move(emission), Qt::QueuedConnection);
    }
    // An event that only raises the signal.
    template <typename Signal> void DeliverSignal(Signal signal) {
        Deliver([this, signal] { (this->*signal)(); });
    }
    // A flag event: the first payload byte, false without one.
    template <typename Signal>
    static void DeliverFlag(void *context, const void *payload, uint32_t length, Signal signal);
    template <typename Signal> static void DeliverEvent(void *context, Signal signal);

    void DrawTeletextBlock(uint16_t x, uint16_t y, const Bitmap_T &bitmap);
    void DrawSubtitleRegion(uint16_t w, uint16_t h, uint16_t x, uint16_t y,
                            const SubtitleRegionBitmap &region);

    const Qt::HANDLE m_guiThread;
    std::mutex m_dateLock;
    LastDate m_lastDate;
    std::mutex m_planesLock;
    CaptionPlanes m_planes;
};

#endif
