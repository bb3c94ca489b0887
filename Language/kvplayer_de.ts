<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AudioAndVideoSettingView</name>
    <message>
        <source>AUDIO</source>
        <translation>AUDIO</translation>
    </message>
    <message>
        <source>VIDEO</source>
        <translation>VIDEO</translation>
    </message>
    <message>
        <source>Preferred audio stream</source>
        <translation>Bevorzugte Tonspur</translation>
    </message>
    <message>
        <source>preferred subtitle 
language</source>
        <translation>Bevorzugte 
Untertitelsprache</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Aspect Ratio</source>
        <translation>Seitenverhältnis</translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation>Vordergrund</translation>
    </message>
    <message>
        <source>Hardware 
acceleration</source>
        <translation>Hardware-
beschleunigung</translation>
    </message>
</context>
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
    <name>ChannelDetailedInfoView</name>
    <message>
        <source>ChannelDetailedInfo</source>
        <translation>Sendungsdetails</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>ZURÜCK</translation>
    </message>
    <message>
        <source>WATCH</source>
        <translation>ANSEHEN</translation>
    </message>
</context>
<context>
    <name>ChannelSortingView</name>
    <message>
        <source>ChannelSortingView</source>
        <translation>Senderliste sortieren</translation>
    </message>
    <message>
        <source>Activate Channel Sorting</source>
        <translation>Sendersortierung aktivieren</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NEIN</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
    <message>
        <source>Original Channel List</source>
        <translation>Ursprüngliche Senderliste</translation>
    </message>
    <message>
        <source>Custom Channel List</source>
        <translation>Eigene Senderliste</translation>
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
    <name>CiMenuList</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Alle löschen</translation>
    </message>
</context>
<context>
    <name>CommonSettingView</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=" font-family:'Calibri,sans-serif'; font-size:18pt; font-weight:600; color:#ffffff;"&gt;Warning&lt;/span&gt;&lt;span style=" font-family:'Open Sans'; font-size:18pt; font-weight:600; color:#ffffff;"&gt;！&lt;/span&gt;&lt;/p&gt;&lt;p&gt;&lt;span style=" font-family:'Calibri,sans-serif'; font-size:16pt; color:#ffffff;"&gt;Activating the hardware acceleration might result in problems with the display of audio and video&lt;/span&gt;&lt;span style=" font-family:'Open Sans'; font-size:16pt; color:#ffffff;"&gt;！&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=" font-family:'Calibri,sans-serif'; font-size:18pt; font-weight:600; color:#ffffff;"&gt;Warnung&lt;/span&gt;&lt;span style=" font-family:'Open Sans'; font-size:18pt; font-weight:600; color:#ffffff;"&gt;！&lt;/span&gt;&lt;/p&gt;&lt;p&gt;&lt;span style=" font-family:'Calibri,sans-serif'; font-size:16pt; color:#ffffff;"&gt;Das Aktivieren der Hardwarebeschleunigung kann zu Problemen bei der Wiedergabe von Audio und Video führen&lt;/span&gt;&lt;span style=" font-family:'Open Sans'; font-size:16pt; color:#ffffff;"&gt;！&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>TransParent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Preferred audio stream</source>
        <translation>Bevorzugte Tonspur</translation>
    </message>
    <message>
        <source>Preferred subtitle language</source>
        <translation>Bevorzugte Untertitelsprache</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inaktiv</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>4:3</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>16:9</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>21:9</source>
        <translation>21:9</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>Reliefs the main processor by 
running some of the software's 
tasks on the GPU, 
if supported by the system.</source>
        <translation>Entlastet den Hauptprozessor, 
indem die Software einige 
Aufgaben auf der GPU ausführt, 
sofern das System dies unterstützt.</translation>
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
    <name>InitialView</name>
    <message>
        <source>InitialView</source>
        <translation>InitialView</translation>
    </message>
    <message>
        <source>Welcome to Tavello TV</source>
        <translation>Willkommen bei Tavello TV</translation>
    </message>
    <message>
        <source>Enjoy all progammes in Full HD 
with your TV-Stick!</source>
        <translation>Genießen Sie alle Programme in Full HD 
mit Ihrem TV-Stick!</translation>
    </message>
    <message>
        <source>The software is loading</source>
        <translation>Die Software wird geladen</translation>
    </message>
    <message>
        <source>Before you can start, please perform a</source>
        <translation>Bevor Sie starten können, führen Sie bitte einen</translation>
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
        <source>Channel search      </source>
        <translation>Sendersuchlauf      </translation>
    </message>
    <message>
        <source>Update      </source>
        <translation>Aktualisieren      </translation>
    </message>
    <message>
        <source>Get started      </source>
        <translation>Jetzt starten      </translation>
    </message>
    <message>
        <source>Cancel      </source>
        <translation>Abbrechen      </translation>
    </message>
    <message>
        <source>We want to improve your experience, therefore 
we have optimized the drivers of your TV-Stick. 
Before you start with the channel search, we ask you to</source>
        <translation>Wir möchten Ihr Erlebnis verbessern und haben daher 
die Treiber Ihres TV-Sticks optimiert. 
Bevor Sie mit dem Sendersuchlauf beginnen, bitten wir Sie um ein</translation>
    </message>
    <message>
        <source>We want to improve your experience, therefore 
we have updated the player software. 
Before you start with the channel search, we ask you to</source>
        <translation>Wir möchten Ihr Erlebnis verbessern und haben daher 
die Player-Software aktualisiert. 
Bevor Sie mit dem Sendersuchlauf beginnen, bitten wir Sie um ein</translation>
    </message>
    <message>
        <source>We hope you enjoy Tavello TV.</source>
        <translation>Wir wünschen Ihnen viel Freude mit Tavello TV.</translation>
    </message>
    <message>
        <source>Searching for channels at the moment...</source>
        <translation>Die Sender werden gerade gesucht...</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source> channels have been found:</source>
        <translation> Sender wurden gefunden:</translation>
    </message>
    <message>
        <source>%1 channels have been found!</source>
        <translation>%1 Sender wurden gefunden!</translation>
    </message>
    <message>
        <source>Please enjoy Tavello TV in Full HD.</source>
        <translation>Genießen Sie Tavello TV in Full HD.</translation>
    </message>
    <message>
        <source>Still not happy with the result?</source>
        <translation>Noch nicht zufrieden mit dem Ergebnis?</translation>
    </message>
    <message>
        <source>Do you want to save this channel list?</source>
        <translation>Möchten Sie diese Senderliste speichern?</translation>
    </message>
    <message>
        <source>Save channel list      </source>
        <translation>Senderliste speichern      </translation>
    </message>
    <message>
        <source>Oops, sorry no channel has been found!</source>
        <translation>Hoppla, leider wurde kein Sender gefunden!</translation>
    </message>
    <message>
        <source>Unfortunately, no channel has been found during the channel search. 
Please check the connection and the position of your antenna before restarting the...</source>
        <translation>Leider wurde beim Sendersuchlauf kein Sender gefunden. 
Bitte prüfen Sie den Anschluss und die Position Ihrer Antenne, bevor Sie den...</translation>
    </message>
    <message>
        <source>Do you want to repeat the channel search later?</source>
        <translation>Möchten Sie den Sendersuchlauf später wiederholen?</translation>
    </message>
    <message>
        <source>You couldn't find any channels
during the last search?</source>
        <translation>Beim letzten Suchlauf wurden
keine Sender gefunden?</translation>
    </message>
    <message>
        <source>Here some important information regarding your software:</source>
        <translation>Hier einige wichtige Informationen zu Ihrer Software:</translation>
    </message>
    <message>
        <source>On our website we provide you with detailed information in order to assist you to enjoy Tavello TV
as soon as possible. After consulting our website, please repeat the channel search again.</source>
        <translation>Auf unserer Webseite finden Sie ausführliche Informationen, damit Sie Tavello TV
möglichst bald genießen können. Wiederholen Sie danach bitte den Sendersuchlauf.</translation>
    </message>
    <message>
        <source>Support page      </source>
        <translation>Support-Seite      </translation>
    </message>
    <message>
        <source>      Tavello TV ID:</source>
        <translation>      Tavello TV ID:</translation>
    </message>
    <message>
        <source>/ Software version:</source>
        <translation>/ Softwareversion:</translation>
    </message>
    <message>
        <source>/ Firmware version:</source>
        <translation>/ Firmwareversion:</translation>
    </message>
    <message>
        <source>customer account</source>
        <translation>Kundenkonto</translation>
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
    <name>KvPlayer</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Service Not Exist!</source>
        <translation>Sender nicht vorhanden!</translation>
    </message>
    <message>
        <source>No signal!</source>
        <translation>Kein Signal!</translation>
    </message>
    <message>
        <source>Device Not Ready!</source>
        <translation>Gerät nicht bereit!</translation>
    </message>
    <message>
        <source>The channel list could not be saved. Please free some space on the disk and search the channels again.</source>
        <translation>Die Senderliste konnte nicht gespeichert werden. Bitte schaffen Sie freien Speicherplatz auf dem Datenträger und suchen Sie die Sender erneut.</translation>
    </message>
    <message>
        <source>info Message</source>
        <translation>Info-Meldung</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Maxmize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Stick upgrade failed.

    Error code %1</source>
        <translation>Stick-Aktualisierung fehlgeschlagen.

    Fehlercode %1</translation>
    </message>
    <message>
        <source>UPDATE IN PROGRESS...</source>
        <translation>AKTUALISIERUNG LÄUFT...</translation>
    </message>
    <message>
        <source>Please do not unplug your
device during this process</source>
        <translation>Bitte trennen Sie Ihr Gerät
während dieses Vorgangs nicht</translation>
    </message>
    <message>
        <source>Please insert USB Stick!</source>
        <translation>Bitte stecken Sie den USB-Stick ein!</translation>
    </message>
    <message>
        <source>DOWNLOAD SOFTWARE...</source>
        <translation>SOFTWARE WIRD HERUNTERGELADEN...</translation>
    </message>
    <message>
        <source>The installer could not be started.</source>
        <translation>Das Installationsprogramm konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The update server offers no software for this stick (variant %1).</source>
        <translation>Der Update-Server bietet keine Software für diesen Stick (Variante %1) an.</translation>
    </message>
</context>
<context>
    <name>KvPlayerClass</name>
    <message>
        <source>KvPlayer</source>
        <translation>KvPlayer</translation>
    </message>
    <message>
        <source>Please connect your computer to the internet and press Next.</source>
        <translation>Bitte verbinden Sie Ihren Computer mit dem Internet und drücken Sie Weiter.</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>PushButton</translation>
    </message>
    <message>
        <source>Please connect your DVB-T antenna with the USB STICK and check the signal bar for best receiption.

As soons as you have positioned your antenna with good signal strenght, click next to continue
</source>
        <translation>Bitte verbinden Sie Ihre DVB-T-Antenne mit dem USB-STICK und prüfen Sie die Signalanzeige für den besten Empfang.

Sobald Ihre Antenne mit guter Signalstärke ausgerichtet ist, klicken Sie auf Weiter
</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>text</source>
        <translation>text</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Please connect your computer to the internet:

    For device update

And press Next
</source>
        <translation>Bitte verbinden Sie Ihren Computer mit dem Internet:

    Für die Geräteaktualisierung

Und drücken Sie Weiter
</translation>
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
    <name>KvTeletextView</name>
    <message>
        <source>KvTeletextView</source>
        <translation>KvTeletextView</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>home page</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>previos page</source>
        <translation>vorherige Seite</translation>
    </message>
    <message>
        <source>next page</source>
        <translation>nächste Seite</translation>
    </message>
    <message>
        <source>last viewed page</source>
        <translation>zuletzt angesehene Seite</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
</context>
<context>
    <name>KvUpMediaView</name>
    <message>
        <source>KvUpMediaView</source>
        <translation>KvUpMediaView</translation>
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
    <message>
        <source>[NEW]</source>
        <translation>[NEU]</translation>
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
    <name>MediaInfoView</name>
    <message>
        <source>MediaInfoView</source>
        <translation>MediaInfoView</translation>
    </message>
    <message>
        <source>Subtitle Options:</source>
        <translation>Untertitel:</translation>
    </message>
    <message>
        <source>Audio Options:</source>
        <translation>Audio:</translation>
    </message>
    <message>
        <source>EN</source>
        <translation>EN</translation>
    </message>
    <message>
        <source>ZH</source>
        <translation>ZH</translation>
    </message>
    <message>
        <source>DE</source>
        <translation>DE</translation>
    </message>
    <message>
        <source>CR</source>
        <translation>CR</translation>
    </message>
    <message>
        <source>FR</source>
        <translation>FR</translation>
    </message>
    <message>
        <source>EN(TXT)</source>
        <translation>EN(TXT)</translation>
    </message>
    <message>
        <source>ZH(TXT)</source>
        <translation>ZH(TXT)</translation>
    </message>
    <message>
        <source>DE(TXT)</source>
        <translation>DE(TXT)</translation>
    </message>
    <message>
        <source>CR(TXT)</source>
        <translation>CR(TXT)</translation>
    </message>
    <message>
        <source>FR(TXT)</source>
        <translation>FR(TXT)</translation>
    </message>
    <message>
        <source>Next </source>
        <translation>Danach </translation>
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
    <name>SWUpdatesView</name>
    <message>
        <source>Last online-syncronization date: %1</source>
        <translation>Letzte Online-Synchronisierung: %1</translation>
    </message>
    <message>
        <source>This software version is up to date as of: %1</source>
        <translation>Diese Softwareversion ist aktuell mit Stand vom: %1</translation>
    </message>
    <message>
        <source>Current player version</source>
        <translation>Aktuelle Player-Version</translation>
    </message>
    <message>
        <source>New player version</source>
        <translation>Neue Player-Version</translation>
    </message>
    <message>
        <source>Current stick Sequence</source>
        <translation>Aktuelle Stick-Version</translation>
    </message>
    <message>
        <source>Device software version</source>
        <translation>Gerätesoftware-Version</translation>
    </message>
    <message>
        <source>New stick Sequence</source>
        <translation>Neue Stick-Version</translation>
    </message>
    <message>
        <source>A new software version is available for your player:</source>
        <translation>Für Ihren Player ist eine neue Softwareversion verfügbar:</translation>
    </message>
    <message>
        <source>A new software version is available for your stick:</source>
        <translation>Für Ihren Stick ist eine neue Softwareversion verfügbar:</translation>
    </message>
    <message>
        <source>A new software version is available for your player and stick:</source>
        <translation>Für Ihren Player und Ihren Stick ist eine neue Softwareversion verfügbar:</translation>
    </message>
    <message>
        <source>Download the new version
(recommended)</source>
        <translation>Neue Version herunterladen
(empfohlen)</translation>
    </message>
    <message>
        <source>Last online-syncronization date: none yet</source>
        <translation>Letzte Online-Synchronisierung: noch keine</translation>
    </message>
</context>
<context>
    <name>SaveChannelListView</name>
    <message>
        <source>SaveChannelListView</source>
        <translation>SaveChannelListView</translation>
    </message>
    <message>
        <source>Name of you channel list</source>
        <translation>Name Ihrer Senderliste</translation>
    </message>
    <message>
        <source>Save channel list:</source>
        <translation>Senderliste speichern:</translation>
    </message>
    <message>
        <source>Save      </source>
        <translation>Speichern      </translation>
    </message>
    <message>
        <source>Your channel list has been saved as:</source>
        <translation>Ihre Senderliste wurde gespeichert als:</translation>
    </message>
    <message>
        <source>default channel list</source>
        <translation>Standard-Senderliste</translation>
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
    <name>SearchView</name>
    <message>
        <source>SearchView</source>
        <translation>SearchView</translation>
    </message>
    <message>
        <source>SEARCH</source>
        <translation>SUCHE</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>What are you looking for?</source>
        <translation>Wonach suchen Sie?</translation>
    </message>
    <message>
        <source>CHANNELS</source>
        <translation>SENDER</translation>
    </message>
    <message>
        <source>TV SHOWS</source>
        <translation>SENDUNGEN</translation>
    </message>
    <message>
        <source>Channel name, genre, tv show ...</source>
        <translation>Sendername, Genre, Sendung ...</translation>
    </message>
    <message>
        <source>Sorry! 0 result found for </source>
        <translation>Leider 0 Ergebnisse für </translation>
    </message>
</context>
<context>
    <name>SettingView</name>
    <message>
        <source>SETTINGS</source>
        <translation>EINSTELLUNGEN</translation>
    </message>
    <message>
        <source>Channel search</source>
        <translation>Sendersuche</translation>
    </message>
    <message>
        <source>Channel List</source>
        <translation>Senderliste</translation>
    </message>
    <message>
        <source>Audio &amp;&amp; Video</source>
        <translation>Audio &amp;&amp; Video</translation>
    </message>
    <message>
        <source>OSD Language</source>
        <translation>Menüsprache</translation>
    </message>
    <message>
        <source>Teletext</source>
        <translation>Videotext</translation>
    </message>
    <message>
        <source>CI Menu</source>
        <translation>CI-Menü</translation>
    </message>
    <message>
        <source>SERVICE</source>
        <translation>SERVICE</translation>
    </message>
    <message>
        <source>SW updates</source>
        <translation>SW-Updates</translation>
    </message>
    <message>
        <source>FAQ &amp;&amp; Support</source>
        <translation>FAQ &amp;&amp; Support</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handbuch</translation>
    </message>
    <message>
        <source>Tavello TV Service</source>
        <translation>Tavello TV Service</translation>
    </message>
    <message>
        <source>Text Message</source>
        <translation>Textnachricht</translation>
    </message>
</context>
<context>
    <name>SubTitleLanguageView</name>
    <message>
        <source>SubTitleLanguageView</source>
        <translation>SubTitleLanguageView</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>INACTIVE</source>
        <translation>AUS</translation>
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
