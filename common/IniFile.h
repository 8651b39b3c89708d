#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Arquivo INI no formato das instalações Windows (Data.ini, Etiqueta.ini,
// Config.ini), lido e gravado uma chave por vez:
// - seções e chaves sem distinção de maiúsculas; a primeira ocorrência vale;
// - o valor é tudo depois do primeiro '=', sem espaços nas pontas e sem escapes
//   (barras invertidas, vírgulas, ponto e vírgula e aspas são texto);
// - lê CRLF ou LF, ignora a BOM do UTF-8; texto em UTF-8 ou, se o arquivo não
//   for UTF-8 válido, Latin-1;
// - gravar reescreve só a linha da chave (ou acrescenta a chave, ou a seção ao
//   fim do arquivo), mantendo todos os outros bytes e a quebra de linha do
//   próprio arquivo (arquivo novo: CRLF); a troca é atômica (QSaveFile).
class IniFile {
public:
    using Entries = QList<std::pair<QString, QString>>;

    // `mode`: permissões impostas a cada gravação (segredos: ReadOwner | WriteOwner).
    explicit IniFile(QString path, std::optional<QFileDevice::Permissions> mode = std::nullopt);

    const QString& path() const { return m_path; }

    // Texto vazio quando o arquivo, a seção ou a chave não existem.
    QString read(QStringView section, QStringView key) const;
    // O valor da chave, ou nada quando o arquivo, a seção ou a chave não existem.
    std::optional<QString> find(QStringView section, QStringView key) const;

    // Cria o que faltar. false quando não gravou (pasta sem permissão, nome
    // inválido, valor com quebra de linha): errorString() diz o motivo.
    bool write(QStringView section, QStringView key, const QString& value);
    // Várias chaves da mesma seção numa única troca do arquivo: todas ou nenhuma.
    bool write(QStringView section, const Entries& entries);

    QString errorString() const { return m_error; }

private:
    QString m_path;
    std::optional<QFileDevice::Permissions> m_mode;
    QString m_error;
};
