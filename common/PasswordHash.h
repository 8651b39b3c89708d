#pragma once

#include <QString>

// Forma guardada em USUARIO.SENHA: 32 dígitos hexadecimais minúsculos de sal
// (16 bytes aleatórios), ":", e 64 dígitos do PBKDF2-HMAC-SHA-256 da senha em
// UTF-8 com esse sal e 100 000 iterações (97 caracteres ao todo).
namespace PasswordHash {

inline constexpr int kIterations = 100000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kDigestBytes = 32;
inline constexpr int kStoredLength = 2 * kSaltBytes + 1 + 2 * kDigestBytes;

// Gera a forma guardada com um sal novo, de fonte criptograficamente segura.
// Lança std::runtime_error se o gerador do sistema falhar.
QString make(const QString& password);

// Confere a senha digitada contra a forma guardada, em tempo constante.
// Qualquer valor guardado fora da forma acima não confere (sem exceção).
bool verify(const QString& password, const QString& stored);

// O derivador em si, exposto para os testes (vetores conhecidos).
QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations);

}  // namespace PasswordHash
