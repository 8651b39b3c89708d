#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Um monitor por máquina: uma trava de arquivo chamada "Monitor" na pasta
// temporária (QDir::tempPath(), que segue TMPDIR), e não na pasta do programa,
// que costuma ser só de leitura. A trava nunca vence por idade; a de um
// processo que morreu (o PID não existe mais) é retomada.
class SingleInstance {
public:
    explicit SingleInstance(const QString& folder);
    ~SingleInstance();

    // true quando esta instância ficou com a trava; false se outra a tem.
    bool tryAcquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
