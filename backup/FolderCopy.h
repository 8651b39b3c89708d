#pragma once

#include <QFileDevice>
#include <QString>

#include <optional>

// Cópias do gerenciador de backup. Cada arquivo é gravado primeiro sob um
// nome temporário na pasta de destino e só então trocado pelo destino (uma
// cópia interrompida nunca deixa meio arquivo com o nome final, e o arquivo
// que já estava lá só é substituído por uma cópia completa).
struct CopyResult {
    bool ok = true;
    int copied = 0;          // arquivos copiados
    QString firstError;      // a primeira falha, em português, com os caminhos

    void fail(const QString& error)
    {
        if (ok)
            firstError = error;
        ok = false;
    }
};

// Copia um arquivo para `target` (caminho completo), substituindo o que houver,
// com as permissões da origem ou, quando dadas, com `permissions` desde o
// primeiro byte gravado.
CopyResult copyFileReplacing(const QString& source, const QString& target,
                             std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Copia a pasta `source` com tudo o que contém para dentro de `destination`,
// onde ela aparece como subpasta de mesmo nome; arquivos existentes são
// substituídos. Todos os arquivos são tentados; ok só quando todos foram
// copiados. Um destino dentro da própria origem não é copiado para dentro de
// si mesmo, e uma origem que já é o destino final não tem o que copiar.
CopyResult copyFolderInto(const QString& source, const QString& destination);
