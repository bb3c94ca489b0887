// The application-wide settings singleton: where everything lies (the
// per-user data folder and the application folder with the skin, help
// pages, translations and fonts), the style sheets and fonts, the folders
// handed to the receiver part, the settings store, the display (OSD)
// language, the registry values, the machine's system information, the two
// channel tables, the channel list in use and the mark that the play lists
// changed. Created and initialised by the program entry, used on the GUI
// thread; the channel look-ups may be called from any thread once the
// tables are built.
#ifndef TAVELLO_APP_KV_PLAYER_MANAGER_H
#define TAVELLO_APP_KV_PLAYER_MANAGER_H

#include "player_locations.h"
#include "update_check_settings.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>

class PlayListFileWriter;
class QTranslator;

class KvPlayerManager : public QObject, public UpdateCheckSettings {
    Q_OBJECT

public:
    // The display languages.
    static constexpr int kGerman = 0;
    static constexpr int kEnglish = 1;

    // Life cycle. GetInstance makes the singleton on its first call and
    // never returns null; ReleaseInstance destroys it and closes the
    // settings store.
    static KvPlayerManager *GetInstance();
    static void ReleaseInstance();
    // The start-up sequence, once, right after GetInstance.
    void Init(const PlayerLocations &locations = PlayerLocations::Standard());

    // Folders, in native form, each ending with one separator.
    QString GetAppPath() const;
    // Made with its missing parents when it does not exist.
    QString GetDataPath() const;
    QString GetSkinPath() const;
    QString GetLanguagePath() const;
    QString GetResourcesPath() const;
    QString GetHtmlDePath() const;
    // "ChannelList" in the data folder, made when it does not exist.
    QString GetChannelListPath() const;
    // The data folder as NUL-terminated UTF-8, computed on the first call;
    // the same buffer, alive until the process ends, on every call.
    const char *GetDataPathUtf8() const;

    // Addresses.
    void SetUpdateServerUrl(const QString &base);
    QString GetUpdateXmlUrl() override;
    QString GetSupportUrl() const;

    // Style sheets: "%1" in the colour and icon sheets stands for the
    // application folder written with "/" and ending with "/".
    QString GetColorStyleSheet() const;
    QString GetFontStyleSheet() const;
    QString GetIconStyleSheet() const;
    QString GetLayoutStyleSheet() const;

    // Display language: kGerman or kEnglish; any other value only
    // reinstalls the translator.
    void SetOsdLanguage(int language);
    int GetOsdLanguage() const;

    // The channel list in use and the play lists.
    void SetCurrentChannelList(const QString &folder);
    QString GetCurrentChannelList() const;
    // Whether the channel list in use names a folder whose list file
    // loads as it stands.
    bool CurrentChannelListFound() const;
    void SetPlayListChanged(bool changed);
    // Whether the play-list stores hold the current channel list's custom
    // and deleted lists (true at start). The main window clears it when it
    // empties the stores for a search and sets it once they hold whole
    // lists again (loaded from the files, or made from a finished scan).
    // Meanwhile the two saves write nothing: a list rebuilt from that state
    // never replaces the user's files.
    void SetPlayListsHeld(bool held);
    bool PlayListsHeld() const;
    // Releases every entry of the deleted list and empties it; the caller
    // holds PlayListMutex.
    void ClearDeletePlayList();
    // The channel-list index and its file "Configure/ChannelListName.json";
    // loading also restores the current channel list from the settings.
    // Folders stored under an earlier place of the data folder are found
    // again below the current one by their own names; a damaged file is
    // kept aside and the index made anew from the list folders; when the
    // settings name no list that is there, the newest readable list is the
    // one in use.
    void LoadChannelListNames();
    // False when the index file could not be written (the file keeps what
    // it held).
    bool SaveChannelListNames();
    // The custom list ("CustomPlayList.json" and "CustomPlayList.data") and
    // the deleted list ("DeletePlayList.json") in the current channel
    // list's folder; loading appends to the store. The caller holds
    // PlayListMutex. Without a current channel list they log one line and
    // do nothing. A save takes the list's bytes at once and writes them on
    // the writer's own thread (PlayListFileWriter); a load first waits for
    // the writes, and so does the destructor.
    // A file that does not read is kept aside (see ReadCustomPlayListFiles,
    // KeepDamagedFileAside) and its list stays empty.
    void SaveCustomPlayList();
    void LoadCustomPlayList();
    void SaveDeletePlayList();
    void LoadDeletePlayList();
    // Whether the last LoadCustomPlayList read a custom order; false when
    // the list has none (its files are missing or were kept aside as
    // damaged), and the custom list is then made from the channel list.
    bool CustomPlayListRead() const;
    // Returns once the files of every save asked for so far are written.
    void WaitForPlayListFiles();

    // Channel tables. A name is raw DVB text; the forms with a length read
    // no more than length bytes of it.
    void BuildChannelLogoTable();
    void BuildChannelOrderTable();
    // The logo file name, or "DefaultLogo.png".
    QString GetChannelLogoName(const char *dvbName) const;
    QString GetChannelLogoName(const char *dvbName, size_t length) const;
    // The default play-list position, or -1.
    int GetChannelOrderIndex(const char *dvbName) const;
    int GetChannelOrderIndex(const char *dvbName, size_t length) const;

    // Registry values; each call reads or writes one value of the registry
    // file. A stick key names the stick's own subkey.
    void SetPlayerRejectCount(int count);
    int GetPlayerRejectCount() const;
    void SetDeviceRejectCount(const QString &stickKey, int count);
    int GetDeviceRejectCount(const QString &stickKey) const;
    void SetPlayerUpdateAtStart(bool atStart);
    bool GetPlayerUpdateAtStart() const;
    void SetStickUpdateAtStart(const QString &stickKey, bool atStart);
    bool GetStickUpdateAtStart(const QString &stickKey) const;
    void SetPlayerUpdateAvailableTime(const QString &date) override;
    void SetDeviceUpdateAvailableTime(const QString &date) override;
    void SetLastOfflineTime(qint64 seconds);
    qint64 GetLastOfflineTime() const;
    bool GetInitalState() const;
    void SetAutoSearch(bool autoSearch);
    bool GetAutoSearch() const;

    // System information.
    void InitRegistryRoot();
    void ReadSystemInfo();
    QString GetSystemManufacturer() const;
    QString GetSystemProductName() const;
    QString GetPlayerVersion() const;
    // The file version of the program file ("" for any other file), also
    // kept as the player version.
    QString GetFileVersion(const QString &path);

private:
    KvPlayerManager();
    ~KvPlayerManager() override;

    void InitPaths();
    void LoadStyleSheets();
    void LoadFonts();
    void InitDatabasePath();
    void OpenSettings();
    void LoadOsdLanguage();
    // Whether a play-list save may write; logs the step when it may not.
    bool MayWritePlayLists(const char *step) const;

    PlayerLocations locations_;
    QString appPath_;
    QString dataPath_;
    QString registryRoot_;
    QString colorStyleSheet_;
    QString fontStyleSheet_;
    QString iconStyleSheet_;
    QString layoutStyleSheet_;
    QString playerVersion_;
    QString systemManufacturer_;
    QString systemProductName_;
    QString updateServerUrl_;
    QString currentChannelList_;
    bool playListChanged_ = false;
    bool playListsHeld_ = true;
    bool customPlayListRead_ = false;
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<PlayListFileWriter> playListFiles_;
    int osdLanguage_ = kEnglish;
    QHash<QString, QString> channelLogoTable_;
    QHash<int, QString> channelOrderTable_;
};

#endif
