#include "common/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace PasswordHash {

namespace {

bool isLowerHex(QStringView s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

}  // namespace

QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray out(kDigestBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 falhou");
    return out;
}

QString make(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("gerador de números aleatórios indisponível");
    const QByteArray digest = derive(password.toUtf8(), salt, kIterations);
    return QString::fromLatin1(salt.toHex()) + u':' + QString::fromLatin1(digest.toHex());
}

bool verify(const QString& password, const QString& stored)
{
    if (stored.size() != kStoredLength || stored.at(2 * kSaltBytes) != u':')
        return false;
    const QStringView saltHex = QStringView(stored).left(2 * kSaltBytes);
    const QStringView digestHex = QStringView(stored).mid(2 * kSaltBytes + 1);
    if (!isLowerHex(saltHex) || !isLowerHex(digestHex))
        return false;
    const QByteArray salt = QByteArray::fromHex(saltHex.toLatin1());
    const QByteArray expected = QByteArray::fromHex(digestHex.toLatin1());
    const QByteArray actual = derive(password.toUtf8(), salt, kIterations);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(kDigestBytes)) == 0;
}

}  // namespace PasswordHash
