#include "monitor/SingleInstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString& folder)
    : m_path(QDir(folder).filePath(QStringLiteral("Monitor"))),
      m_lock(std::make_unique<QLockFile>(m_path))
{
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}
