#include "core/WindowOpener.h"

void WindowFactories::add(const QString& className, Factory factory)
{
    m_factories.insert(className, std::move(factory));
}

QWidget* WindowFactories::create(const QString& className, AppContext& ctx) const
{
    const auto it = m_factories.constFind(className);
    return it == m_factories.cend() || !*it ? nullptr : (*it)(ctx);
}

bool WindowOpener::AbrirModal(const QString&, int, QWidget*, const Preparo&)
{
    return false;
}
