/*
 * Makes two certificate authorities and three server identities by running openssl in a temporary
 * folder, then loads the results into memory. A Maker carries the folder and the error from step
 * to step, and once one step fails the remaining openssl runs are skipped. An authority has to be
 * made before the identities it signs, because signing reads its .crt and .key files by name. All
 * of this happens in the constructor of TestCertificates, on the first call of Shared.
 */
#include "loopback_http/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace tavello::test {

namespace {

// The name in [dn] only satisfies the parser, since each request passes its own with -subj. The
// [authority] section takes effect only where -extensions names it, which is in Maker::Authority.
constexpr char kRequestConfig[] = "[req]\n"
                                  "distinguished_name = dn\n"
                                  "prompt = no\n"
                                  "[dn]\n"
                                  "CN = unused\n"
                                  "[authority]\n"
                                  "basicConstraints = critical, CA:TRUE\n"
                                  "keyUsage = critical, keyCertSign, cRLSign\n"
                                  "subjectKeyIdentifier = hash\n";

// Applied when the authority signs, through -extfile, not when the request is made. The %1 takes
// the alternative names, which clients compare with the host they connect to.
constexpr char kServerExtensions[] = "basicConstraints = critical, CA:FALSE\n"
                                     "keyUsage = critical, digitalSignature, keyEncipherment\n"
                                     "extendedKeyUsage = serverAuth\n"
                                     "subjectKeyIdentifier = hash\n"
                                     "authorityKeyIdentifier = keyid\n"
                                     "subjectAltName = %1\n";

// With -nodes the key file is written unencrypted, so openssl asks for no passphrase and QSslKey
// can load it without one.
const QStringList kNewKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

// Runs openssl in folder; empty on success, otherwise what went wrong.
QString RunOpenssl(const QString &folder, const QStringList &arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    // openssl reports its errors on stderr; merging the channels brings them into the readAll of
    // the failure text.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // Also false when openssl could not be started at all, for example because it is not
    // installed.
    if (!openssl.waitForFinished(60000)) {
        return QStringLiteral("openssl did not run: ") + openssl.errorString();
    }
    if (openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        return QStringLiteral("openssl %1 failed: %2")
            .arg(arguments.join(' '), QString::fromLocal8Bit(openssl.readAll()));
    }
    return QString();
}

bool WriteFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray ReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the openssl steps in one folder and keeps their error. Run does nothing once m_error is
// set, so callers can chain steps and ask Error at the end, where the first failure is still
// found.
class Maker {
public:
    explicit Maker(const QString &folder) : m_folder(folder) {
        if (!WriteFile(Path("request.cnf"), kRequestConfig)) {
            m_error = QStringLiteral("cannot write into ") + folder;
        }
    }

    QString Error() const { return m_error; }

    void Authority(const QString &name) {
        // With -x509 the request becomes a self-signed certificate at once, valid for two days, so
        // no separate signing step is needed.
        Run(QStringList{"req", "-x509", "-config", "request.cnf", "-extensions", "authority"} +
            kNewKey +
            QStringList{"-keyout", name + ".key", "-out", name + ".crt", "-days", "2", "-subj",
                        "/CN=Tavello test authority " + name});
    }

    TlsIdentity Server(const QString &name, const QString &authority, const QString &commonName,
                       const QString &altNames) {
        const QString extensions = QString::fromLatin1(kServerExtensions).arg(altNames);
        if (m_error.isEmpty() && !WriteFile(Path(name + ".ext"), extensions.toLatin1())) {
            m_error = QStringLiteral("cannot write ") + name + ".ext";
        }
        Run(QStringList{"req", "-new", "-config", "request.cnf"} + kNewKey +
            QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj",
                        "/CN=" + commonName});
        // The counter is raised before use, so the identities get serials 1001, 1002 and 1003, and
        // no authority issues the same serial twice.
        Run({"x509", "-req", "-in", name + ".csr", "-CA", authority + ".crt", "-CAkey",
             authority + ".key", "-set_serial", QString::number(++m_serial), "-days", "2",
             "-extfile", name + ".ext", "-out", name + ".crt"});
        TlsIdentity identity;
        if (!m_error.isEmpty()) {
            return identity;
        }
        // The server's own certificate must come first and its issuer after it, the order in which
        // a TLS server presents its chain.
        identity.chain = QSslCertificate::fromData(ReadFile(Path(name + ".crt")), QSsl::Pem) +
                         QSslCertificate::fromData(ReadFile(Path(authority + ".crt")), QSsl::Pem);
        identity.key = QSslKey(ReadFile(Path(name + ".key")), QSsl::Ec, QSsl::Pem);
        // Parsing bad PEM data gives an empty list or a null key rather than an error, so the
        // results are checked here: exactly two certificates and a usable key.
        if (identity.chain.size() != 2 || identity.key.isNull()) {
            m_error = QStringLiteral("cannot load the identity ") + name;
        }
        return identity;
    }

    QSslCertificate Certificate(const QString &name) {
        const auto found = QSslCertificate::fromData(ReadFile(Path(name + ".crt")), QSsl::Pem);
        if (found.isEmpty()) {
            m_error = QStringLiteral("cannot load ") + name + ".crt";
            return QSslCertificate();
        }
        return found.first();
    }

private:
    QString Path(const QString &file) const { return m_folder + '/' + file; }

    void Run(const QStringList &arguments) {
        if (m_error.isEmpty()) {
            m_error = RunOpenssl(m_folder, arguments);
        }
    }

    QString m_folder;
    QString m_error;
    int m_serial = 1000;
};

} // namespace

const TestCertificates &TestCertificates::Shared() {
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() {
    // The folder and its files, keys included, are deleted when the constructor returns, so
    // everything needed later must be loaded into members before that.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    Maker maker(folder.path());
    maker.Authority(QStringLiteral("trusted"));
    maker.Authority(QStringLiteral("untrusted"));
    const QString loopbackNames = QStringLiteral("IP:127.0.0.1, DNS:localhost");
    m_loopback = maker.Server(QStringLiteral("loopback"), QStringLiteral("trusted"),
                              QStringLiteral("localhost"), loopbackNames);
    m_untrustedLoopback =
        maker.Server(QStringLiteral("untrusted-loopback"), QStringLiteral("untrusted"),
                     QStringLiteral("localhost"), loopbackNames);
    m_otherName = maker.Server(QStringLiteral("other-name"), QStringLiteral("trusted"),
                               QStringLiteral("other.tavello.example"),
                               QStringLiteral("DNS:other.tavello.example"));
    // Certificate overwrites the error when it cannot load its file, so it is called only while
    // there is none; otherwise it could hide the first failure.
    if (maker.Error().isEmpty()) {
        m_trustedAuthority = maker.Certificate(QStringLiteral("trusted"));
    }
    m_error = maker.Error();
}

} // namespace tavello::test
