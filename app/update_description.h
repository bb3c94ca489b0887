// What the update description on the service's file host says about the
// newest player installer and the newest stick software, as read from the
// document:
//
//   <any root>
//     <windows>
//       <Player>
//         <any product="Tavello TV Player" date=".." version="..">
//           <any url=".."/>            the installer's address
//       <Stick>
//         <any product="Stick" date="..">
//           <any version=".." manufactid=".." url=".." hardwareversion=".."
//                variant=".." subvariant=".." loadersequencenumber=".."/>
//           ... one firmware entry per stick sub-variant
//
// Element names and the "product" values are compared without regard to
// case; anything else in the document is not looked at.
#ifndef TAVELLO_APP_UPDATE_DESCRIPTION_H
#define TAVELLO_APP_UPDATE_DESCRIPTION_H

#include <QByteArray>
#include <QHash>
#include <QString>

struct UpdateDescription {
    // Reads a document (its declared encoding is honoured). Every matching
    // entry overwrites what an earlier one stored, a missing attribute
    // stores an empty text, and values that the document does not name keep
    // what they held; the firmware table holds the entries of this document
    // only. A document that is not well-formed changes nothing and gives
    // false.
    bool Read(const QByteArray &document);

    // The URL of the firmware entry for a stick sub-variant, compared
    // without regard to case; empty when there is no such entry or its URL
    // is empty.
    QString StickUrlBySubvariant(const QString &subvariant) const;

    // Of the last player entry read.
    QString playerVersion;
    QString playerUrl;
    QString playerDate;
    // Of the last stick entry read.
    QString stickDate;
    // Of the last firmware entry read.
    QString stickVersion;
    QString stickUrl;
    QString manufactId;
    QString hardwareVersion;
    QString variant;
    QString subvariant;
    QString loaderSequenceNumber;
    // Whether the last document read had a player entry and a stick entry.
    bool playerEntryRead = false;
    bool stickEntryRead = false;
    // Upper-cased sub-variant to that firmware entry's URL.
    QHash<QString, QString> firmwareTable;
};

#endif
