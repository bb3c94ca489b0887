<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
    <name>MessageBox</name>
    <message>
        <source>MessageBox</source>
        <translation>MessageBox</translation>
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
