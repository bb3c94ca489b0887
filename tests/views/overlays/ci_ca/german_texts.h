// The German texts of the build's application folder, installed for the
// life of a scope, as a change of the display language installs them.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_CI_CA_GERMAN_TEXTS_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_CI_CA_GERMAN_TEXTS_H

#include <QCoreApplication>
#include <QTranslator>

namespace tavello::test {

class GermanTexts {
public:
    GermanTexts() {
        loaded_ = translator_.load(QStringLiteral(TAVELLO_APP_DIR "/Language/kvplayer_de.qm"));
        QCoreApplication::installTranslator(&translator_);
    }
    ~GermanTexts() { QCoreApplication::removeTranslator(&translator_); }
    GermanTexts(const GermanTexts &) = delete;
    GermanTexts &operator=(const GermanTexts &) = delete;

    bool Loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

} // namespace tavello::test

#endif
