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
    <name>KvUpdateManager</name>
    <message>
        <source>Internet abnormal</source>
        <translation>Internetverbindung gestört</translation>
    </message>
</context>
<context>
    <name>RefreshEpgDateThread</name>
    <message>
        <source>no information</source>
        <translation>Keine Informationen</translation>
    </message>
</context>
</TS>
