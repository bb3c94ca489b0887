<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AutoSearchView</name>
    <message>
        <source>AutoSearchView</source>
        <translation>AutoSearchView</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Auto Channel Search</source>
        <translation>Automatischer Sendersuchlauf</translation>
    </message>
    <message>
        <source>Check your antenna connection.</source>
        <translation>Prüfen Sie den Anschluss Ihrer Antenne.</translation>
    </message>
    <message>
        <source>Note:This search will erase your current channel list.
Click Search to start.</source>
        <translation>Hinweis: Dieser Suchlauf löscht Ihre aktuelle Senderliste.
Klicken Sie auf Suchen, um zu beginnen.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>DTV Channel:</source>
        <translation>DTV-Sender:</translation>
    </message>
    <message>
        <source>services found</source>
        <translation>Programme gefunden</translation>
    </message>
    <message>
        <source>Radio Channel:</source>
        <translation>Radiosender:</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Erneut suchen</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Stop auto channel Search...</source>
        <translation>Automatischen Sendersuchlauf anhalten...</translation>
    </message>
    <message>
        <source>Processing auto channel Search...</source>
        <translation>Automatischer Sendersuchlauf läuft...</translation>
    </message>
    <message>
        <source>Auto channel search complete.</source>
        <translation>Automatischer Sendersuchlauf abgeschlossen.</translation>
    </message>
    <message>
        <source>Auto channel search not complete.</source>
        <translation>Automatischer Sendersuchlauf nicht abgeschlossen.</translation>
    </message>
</context>
<context>
    <name>ChannelsBt</name>
    <message>
        <source>ChannelsBt</source>
        <translation>ChannelsBt</translation>
    </message>
    <message>
        <source>CHANNELS</source>
        <translation>SENDER</translation>
    </message>
</context>
<context>
    <name>EnqInputMessageBox</name>
    <message>
        <source>EnqInputMessageBox</source>
        <translation>EnqInputMessageBox</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FingerPrintView</name>
    <message>
        <source>FingerPrintView</source>
        <translation>FingerPrintView</translation>
    </message>
</context>
<context>
    <name>KvNetWorkManager</name>
    <message>
        <source>Internet abnormal</source>
        <translation>Internetverbindung gestört</translation>
    </message>
    <message>
        <source>Unable to save the file %1: %2.</source>
        <translation>Die Datei %1 kann nicht gespeichert werden: %2.</translation>
    </message>
</context>
<context>
    <name>KvSignaleInfo</name>
    <message>
        <source>KvSignaleInfo</source>
        <translation>KvSignaleInfo</translation>
    </message>
    <message>
        <source>Antenna Signal</source>
        <translation>Antennensignal</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Quality </source>
        <translation>Qualität </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Using the information about the current signal strength and quality below you may optimize the position of your antenna.</source>
        <translation>Mithilfe der unten angezeigten aktuellen Signalstärke und -qualität können Sie die Position Ihrer Antenne optimieren.</translation>
    </message>
</context>
<context>
    <name>KvUpdateManager</name>
    <message>
        <source>Internet abnormal</source>
        <translation>Internetverbindung gestört</translation>
    </message>
</context>
<context>
    <name>Layer</name>
    <message>
        <source>Layer</source>
        <translation>Layer</translation>
    </message>
    <message>
        <source>Sorry, currently no TV-Signal available.</source>
        <translation>Leider ist derzeit kein TV-Signal verfügbar.</translation>
    </message>
    <message>
        <source>In order to view TV programmes again, you have the following options:</source>
        <translation>Um wieder fernsehen zu können, haben Sie folgende Möglichkeiten:</translation>
    </message>
    <message>
        <source>Check the connection and position</source>
        <translation>Prüfen Sie den Anschluss und die Position</translation>
    </message>
    <message>
        <source>of your antenna and perform a</source>
        <translation>Ihrer Antenne und führen Sie einen</translation>
    </message>
    <message>
        <source>Channel search      </source>
        <translation>Sendersuchlauf      </translation>
    </message>
    <message>
        <source>In case of a relocation</source>
        <translation>Bei einem Umzug</translation>
    </message>
    <message>
        <source>Change channel list      </source>
        <translation>Senderliste wechseln      </translation>
    </message>
    <message>
        <source>Require assistance?</source>
        <translation>Benötigen Sie Hilfe?</translation>
    </message>
    <message>
        <source>Find additional information on our website</source>
        <translation>Weitere Informationen finden Sie auf unserer Webseite</translation>
    </message>
    <message>
        <source>and in your</source>
        <translation>und in Ihrem</translation>
    </message>
    <message>
        <source>It worked out!</source>
        <translation>Das hat geklappt!</translation>
    </message>
    <message>
        <source>Your channel list has been loaded successfully. Please enjoy Tavello TV.</source>
        <translation>Ihre Senderliste wurde erfolgreich geladen. Viel Spaß mit Tavello TV.</translation>
    </message>
    <message>
        <source>Oops, no TV-Stick recognized!</source>
        <translation>Hoppla, kein TV-Stick erkannt!</translation>
    </message>
    <message>
        <source>Please connect your TV-Stick to a free USB-Port.</source>
        <translation>Bitte verbinden Sie Ihren TV-Stick mit einem freien USB-Anschluss.</translation>
    </message>
    <message>
        <source>We are currently loading another channel list...</source>
        <translation>Wir laden gerade eine andere Senderliste...</translation>
    </message>
    <message>
        <source>Please be patient, while we are loading your channel list</source>
        <translation>Bitte haben Sie etwas Geduld, während wir Ihre Senderliste laden</translation>
    </message>
    <message>
        <source>We are currently improving 
your TV experience!</source>
        <translation>Wir verbessern gerade 
Ihr TV-Erlebnis!</translation>
    </message>
    <message>
        <source>We are updating your player software. This process usually doesn't take long.</source>
        <translation>Wir aktualisieren Ihre Player-Software. Das dauert in der Regel nicht lange.</translation>
    </message>
    <message>
        <source>The software update was successful. Please enjoy Tavello TV.</source>
        <translation>Die Software-Aktualisierung war erfolgreich. Viel Spaß mit Tavello TV.</translation>
    </message>
    <message>
        <source>Unfortunately, it didn't work!</source>
        <translation>Leider hat es nicht geklappt!</translation>
    </message>
    <message>
        <source>The software update was unsuccessful. 
Please check your internet connection and try again.</source>
        <translation>Die Software-Aktualisierung ist fehlgeschlagen. 
Bitte prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Update      </source>
        <translation>Aktualisieren      </translation>
    </message>
    <message>
        <source>customer account</source>
        <translation>Kundenkonto</translation>
    </message>
</context>
<context>
    <name>LoadChannelListView</name>
    <message>
        <source>LoadChannelListView</source>
        <translation>LoadChannelListView</translation>
    </message>
    <message>
        <source>Change channel list:</source>
        <translation>Senderliste wechseln:</translation>
    </message>
</context>
<context>
    <name>MailMessageList</name>
    <message>
        <source>Conditional Access</source>
        <translation>Zugangskontrolle</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>No Message</source>
        <translation>Keine Nachricht</translation>
    </message>
</context>
<context>
    <name>MailMessageNotifyView</name>
    <message>
        <source>MailMessageNotifyView</source>
        <translation>MailMessageNotifyView</translation>
    </message>
</context>
<context>
    <name>MailMessageView</name>
    <message>
        <source>MailMessageView</source>
        <translation>MailMessageView</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEIN</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>MainMenu</source>
        <translation>MainMenu</translation>
    </message>
    <message>
        <source>SEARCH</source>
        <translation>SUCHE</translation>
    </message>
    <message>
        <source>TV GUIDE</source>
        <translation>TV-PROGRAMM</translation>
    </message>
    <message>
        <source>SETTINGS</source>
        <translation>EINSTELLUNGEN</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>Signal</translation>
    </message>
</context>
<context>
    <name>MainMenuButton</name>
    <message>
        <source>MainMenuButton</source>
        <translation>MainMenuButton</translation>
    </message>
</context>
<context>
    <name>ManualSearchView</name>
    <message>
        <source>ManualSearchView</source>
        <translation>ManualSearchView</translation>
    </message>
    <message>
        <source>Manual Channel Search</source>
        <translation>Manueller Sendersuchlauf</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Frequency </source>
        <translation>Frequenz </translation>
    </message>
    <message>
        <source>Bandwidth </source>
        <translation>Bandbreite </translation>
    </message>
    <message>
        <source>SEARCHING</source>
        <translation>SUCHE LÄUFT</translation>
    </message>
    <message>
        <source>DTV Channel:</source>
        <translation>DTV-Sender:</translation>
    </message>
    <message>
        <source>14</source>
        <translation>14</translation>
    </message>
    <message>
        <source>services found </source>
        <translation>Programme gefunden </translation>
    </message>
    <message>
        <source>Radio Channel:</source>
        <translation>Radiosender:</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Signalstärke</translation>
    </message>
    <message>
        <source>Quality </source>
        <translation>Qualität </translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Bandwidth</source>
        <translation>Bandbreite</translation>
    </message>
</context>
<context>
    <name>MenuListView</name>
    <message>
        <source>CiMenu</source>
        <translation>CiMenu</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>MessageBox</source>
        <translation>MessageBox</translation>
    </message>
</context>
<context>
    <name>NoSignalLayer</name>
    <message>
        <source>NoSignalLayer</source>
        <translation>NoSignalLayer</translation>
    </message>
    <message>
        <source>Sorry, currently no TV-Signal available.</source>
        <translation>Leider ist derzeit kein TV-Signal verfügbar.</translation>
    </message>
    <message>
        <source>Please check the connection between your TV stick and the antenna. 
In addition, you can try to change the position of the antenna 
in order to view this programme again.</source>
        <translation>Bitte prüfen Sie die Verbindung zwischen Ihrem TV-Stick und der Antenne. 
Außerdem können Sie versuchen, die Position der Antenne zu verändern, 
um dieses Programm wieder sehen zu können.</translation>
    </message>
    <message>
        <source>Require assistance?</source>
        <translation>Benötigen Sie Hilfe?</translation>
    </message>
    <message>
        <source>Find additional information on our website</source>
        <translation>Weitere Informationen finden Sie auf unserer Webseite</translation>
    </message>
    <message>
        <source>and in your</source>
        <translation>und in Ihrem</translation>
    </message>
    <message>
        <source>customer account</source>
        <translation>Kundenkonto</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>PlayList</source>
        <translation>PlayList</translation>
    </message>
</context>
<context>
    <name>PlayListItem</name>
    <message>
        <source>PlayListItem</source>
        <translation>PlayListItem</translation>
    </message>
</context>
<context>
    <name>PlayListNoitemView</name>
    <message>
        <source>PlayListNoitemView</source>
        <translation>PlayListNoitemView</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>No Channels
Available</source>
        <translation>Keine Sender
verfügbar</translation>
    </message>
</context>
<context>
    <name>ProgressView</name>
    <message>
        <source>ProgressView</source>
        <translation>ProgressView</translation>
    </message>
    <message>
        <source>MORE INFO</source>
        <translation>MEHR INFO</translation>
    </message>
</context>
<context>
    <name>RefreshEpgDateThread</name>
    <message>
        <source>no information</source>
        <translation>Keine Informationen</translation>
    </message>
</context>
<context>
    <name>SearchChannelView</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Channel search</source>
        <translation>Sendersuchlauf</translation>
    </message>
</context>
<context>
    <name>SearchListItem</name>
    <message>
        <source>SearchListItem</source>
        <translation>SearchListItem</translation>
    </message>
</context>
<context>
    <name>TavelloTVServiceView</name>
    <message>
        <source>TavelloTVServiceView</source>
        <translation>TavelloTVServiceView</translation>
    </message>
    <message>
        <source>Tavello TV ID</source>
        <translation>Tavello TV-ID</translation>
    </message>
    <message>
        <source>Tavello TV bouquet</source>
        <translation>Tavello TV-Bouquet</translation>
    </message>
    <message>
        <source>CA ID</source>
        <translation>CA-ID</translation>
    </message>
    <message>
        <source>CA Version</source>
        <translation>CA-Version</translation>
    </message>
    <message>
        <source>Brand</source>
        <translation>Marke</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Device software version</source>
        <translation>Gerätesoftware-Version</translation>
    </message>
    <message>
        <source>Device boot loader version</source>
        <translation>Bootloader-Version des Geräts</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>CA Menu</source>
        <translation>CA-Menü</translation>
    </message>
</context>
<context>
    <name>TvGuideIconListItem</name>
    <message>
        <source>TvGuideIconListItem</source>
        <translation>TvGuideIconListItem</translation>
    </message>
</context>
<context>
    <name>TvGuideLogoIconListItem</name>
    <message>
        <source>TvGuideLogoIconListItem</source>
        <translation>TvGuideLogoIconListItem</translation>
    </message>
</context>
<context>
    <name>TvGuideScheduleDayPageView</name>
    <message>
        <source>TvGuideScheduleDayPageView</source>
        <translation>TvGuideScheduleDayPageView</translation>
    </message>
</context>
<context>
    <name>TvGuideScheduleListItem</name>
    <message>
        <source>TvGuideScheduleListItem</source>
        <translation>TvGuideScheduleListItem</translation>
    </message>
    <message>
        <source>NOW</source>
        <translation>JETZT</translation>
    </message>
</context>
<context>
    <name>TvGuideScheduleTimeSlotView</name>
    <message>
        <source>TvGuideScheduleTimeSlotView</source>
        <translation>TvGuideScheduleTimeSlotView</translation>
    </message>
    <message>
        <source>NOW</source>
        <translation>JETZT</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Keine Daten</translation>
    </message>
</context>
<context>
    <name>TvGuideToolBoxView</name>
    <message>
        <source>TvGuideToolBoxView</source>
        <translation>TvGuideToolBoxView</translation>
    </message>
</context>
<context>
    <name>TvGuideView</name>
    <message>
        <source>TvGuideView</source>
        <translation>TvGuideView</translation>
    </message>
    <message>
        <source>NOW</source>
        <translation>JETZT</translation>
    </message>
    <message>
        <source>PROGRAMS</source>
        <translation>PROGRAMME</translation>
    </message>
    <message>
        <source>TODAY</source>
        <translation>HEUTE</translation>
    </message>
    <message>
        <source>TOMORROW</source>
        <translation>MORGEN</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
</context>
<context>
    <name>UIMessageBox</name>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEIN</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>VioceContralBt</name>
    <message>
        <source>VioceContralBt</source>
        <translation>VioceContralBt</translation>
    </message>
</context>
</TS>
