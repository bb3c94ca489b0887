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
    <name>KvUpdateManager</name>
    <message>
        <source>Internet abnormal</source>
        <translation>Internetverbindung gestört</translation>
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
    <name>RefreshEpgDateThread</name>
    <message>
        <source>no information</source>
        <translation>Keine Informationen</translation>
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
</TS>
