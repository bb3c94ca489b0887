// The service information view: the nine values of the stick's record,
// the captions in both languages and the "CA Menu" button.
#include "german_texts.h"

#include "overlays/ci_ca/tavello_tv_service_view.h"

#include "shell_test_main.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

// The list order is the order of the record's fields, so position i here is the label expected to
// show m_acField[i]. ValuesComeFromTheirFields compares by position, and a swapped pair here would
// look like a swapped pair in the view.
QList<QLabel *> Values(TavelloTVServiceView &view) {
    return {view.tavelloTvID_text,
            view.tavelloTvBouquet_text,
            view.CaId_text,
            view.CAVersion_text,
            view.Brand_text,
            view.Model_text,
            view.DeviceSoftwareVersion_text,
            view.Devicebootloaderversion_text,
            view.Serialnumber_text};
}

// The parameter is a reference to an array of exactly nine pointers, so a tenth text does not
// compile. A shorter list does compile and leaves null pointers at its end, which strncpy cannot
// take, so callers have to give all nine.
customise_info_t Info(const char *const (&fields)[9]) {
    customise_info_t info;
    std::memset(&info, 0, sizeof(info));
    for (int i = 0; i < 9; ++i) {
        // strncpy fills the rest of the field with zeros, but writes no terminator when the text
        // takes up the whole field.
        std::strncpy(info.m_acField[i], fields[i], CUSTOMISE_INFO_FIELD_SIZE);
    }
    return info;
}

} // namespace

// Each test builds its own view and its own record, so the tests share no state and can run in any
// order.
class ServiceInfoViewTest : public QObject {
    Q_OBJECT

private slots:
    void ValuesComeFromTheirFields();
    void FieldsAreReadWithinTheirTwentyBytes();
    void AllZeroRecordGivesEmptyValues();
    void LanguageChangeReplacesCaptionsAndKeepsValues();
    void CaMenuButtonEmitsOncePerClick();
};

void ServiceInfoViewTest::ValuesComeFromTheirFields() {
    TavelloTVServiceView view;
    const customise_info_t info = Info({"00000012345", "Tavello Demo", "0000001234", "CAV1.0",
                                        "VELANOR", "USB TV-Stick", "V1.2-105", "BL2.0", "SN0001"});
    view.SetServiceInfo(&info);
    QStringList shown;
    for (QLabel *label : Values(view)) {
        shown << label->text();
        // Plain text keeps a value that happens to look like markup from being rendered as rich
        // text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(shown, (QStringList{"00000012345", "Tavello Demo", "0000001234", "CAV1.0", "VELANOR",
                                 "USB TV-Stick", "V1.2-105", "BL2.0", "SN0001"}));
    // Clearing the service information does not blank the labels: the last value is still on show
    // afterwards.
    view.ClearServiceInfo();
    QCOMPARE(view.Serialnumber_text->text(), QStringLiteral("SN0001"));
}

void ServiceInfoViewTest::FieldsAreReadWithinTheirTwentyBytes() {
    TavelloTVServiceView view;
    customise_info_t info;
    std::memset(&info, 0, sizeof(info));
    // Nineteen characters and the zero left by memset: the longest text that still ends inside its
    // field.
    std::memcpy(info.m_acField[0], "1234567890123456789", 19);
    // Twenty bytes without a zero, followed by the next field.
    std::memcpy(info.m_acField[1], "ABCDEFGHIJKLMNOPQRST", 20);
    // This text starts right after the unterminated one, so a reader that ran on would show
    // "ABCDEFGHIJKLMNOPQRSTnext" for the bouquet.
    std::memcpy(info.m_acField[2], "next", 4);
    // Seven bytes of UTF-8 for five characters, since the two in the middle take two bytes each.
    // The "e" is a literal of its own because it would otherwise be read as another digit of the
    // \x9F escape.
    std::memcpy(info.m_acField[3],
                "Gr\xC3\xBC\xC3\x9F"
                "e",
                7);
    view.SetServiceInfo(&info);
    QCOMPARE(view.tavelloTvID_text->text(), QStringLiteral("1234567890123456789"));
    QCOMPARE(view.tavelloTvBouquet_text->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QCOMPARE(view.CaId_text->text(), QStringLiteral("next"));
    QCOMPARE(view.CAVersion_text->text(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                            "e"));
}

void ServiceInfoViewTest::AllZeroRecordGivesEmptyValues() {
    TavelloTVServiceView view;
    // The labels are filled first, so that empty labels later prove that the zero record overwrote
    // them.
    const customise_info_t filled = Info({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    view.SetServiceInfo(&filled);
    customise_info_t zero;
    std::memset(&zero, 0, sizeof(zero));
    view.SetServiceInfo(&zero);
    for (QLabel *label : Values(view)) {
        QVERIFY(label->text().isEmpty());
    }
    QCOMPARE(view.Brand_title->text(), QStringLiteral("Brand"));
    QCOMPARE(view.CIMenuBt->text(), QStringLiteral("CA Menu"));
}

void ServiceInfoViewTest::LanguageChangeReplacesCaptionsAndKeepsValues() {
    TavelloTVServiceView view;
    const customise_info_t info = Info({"a", "b", "c", "d", "e", "f", "g", "h", "SN0001"});
    view.SetServiceInfo(&info);
    // The translator has to be installed before RetranslateTexts looks the captions up. It is
    // removed again at the end of this scope, so later tests see the English source texts.
    tavello::test::GermanTexts german;
    QVERIFY(german.Loaded());
    view.RetranslateTexts();
    // Only a difference from the English caption is asked for, so the German wording can change
    // without touching this test.
    QVERIFY(view.Serialnumber_title->text() != QStringLiteral("Serial number"));
    QVERIFY(view.DeviceSoftwareVersion_title->text() != QStringLiteral("Device software version"));
    QCOMPARE(view.Serialnumber_text->text(), QStringLiteral("SN0001"));
}

void ServiceInfoViewTest::CaMenuButtonEmitsOncePerClick() {
    TavelloTVServiceView view;
    // Two clicks must give exactly two signals; a button connected twice would give four.
    QSignalSpy clicked(&view, &TavelloTVServiceView::CIMenuBtClicked);
    view.CIMenuBt->click();
    view.CIMenuBt->click();
    QCOMPARE(clicked.count(), 2);
}

TAVELLO_SHELL_TEST_MAIN(ServiceInfoViewTest)
#include "service_info_view_test.moc"
