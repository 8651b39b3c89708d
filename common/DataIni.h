#pragma once

#include <QString>

// Data.ini: arquivo de conexão de cada instalação, na pasta do programa,
// escrito pelo programa principal e lido também pelo monitor das catracas.
//
//   [FIREBIRD]
//   Server=Localhost          servidor do banco
//   Database=C:\Dados         pasta do BDDADOS.FDB, sem barra no fim
//   User=...                  usuário embaralhado por Encrypt
//   Password=...              senha embaralhada por Encrypt

// As três constantes do embaralhador, as mesmas em todos os programas: um
// arquivo gravado por um é lido pelo outro. Mudá-las invalida os Data.ini existentes.
namespace DataIniScrambler {
inline constexpr quint16 Key = 0x6B2D;  // chave inicial
inline constexpr quint16 M = 0x9E37;    // multiplicador
inline constexpr quint16 A = 0x3A1F;    // parcela somada
}  // namespace DataIniScrambler

// Cada caractere (8 bits baixos do código) vira dois dígitos hexadecimais
// maiúsculos; a chave corrente evolui com o byte embaralhado.
QString Encrypt(const QString& S, quint16 Key);

// O inverso. Um par que não é hexadecimal lança ConversionError; um último
// dígito avulso é ignorado. Quem lê do arquivo corta o valor a 255 caracteres.
QString Decrypt(const QString& S, quint16 Key);

// O que Encrypt guarda sem perda e o leitor lê de volta: caracteres até U+00FF,
// no máximo 127.
bool DataIniStorable(const QString& text);

struct DataIniConnection {
    QString server;
    QString database;
    QString user;      // em claro
    QString password;  // em claro
};

// Seção FIREBIRD; arquivo, seção ou chave ausentes dão texto vazio. Usuário e
// senha decifrados (valor cortado a 255 caracteres); um valor que não é
// hexadecimal lança ConversionError.
DataIniConnection readDataIni(const QString& path);

// Grava as quatro chaves de uma vez, usuário e senha embaralhados, arquivo com
// permissão 0600. false (e nada gravado) quando usuário ou senha não são
// armazenáveis ou o arquivo não pôde ser gravado; `error` recebe o motivo.
bool writeDataIni(const QString& path, const DataIniConnection& connection,
                  QString* error = nullptr);

// Pasta do executável em execução + "/Data.ini".
QString dataIniPath();
