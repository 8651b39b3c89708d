#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <QVariantMap>

#include <functional>
#include <memory>

class AppContext;

// Fábricas das janelas do menu, pelo nome da classe ("TfrmCadastroPessoas").
// Cada biblioteca registra as suas em core/main.cpp; uma classe sem fábrica
// ainda não existe no programa e o seu item de menu fica desabilitado.
class WindowFactories {
public:
    using Factory = std::function<QWidget*(AppContext&)>;

    void add(const QString& className, Factory factory);
    bool contains(const QString& className) const { return m_factories.contains(className); }
    // A janela nova (sem pai), ou nulo para uma classe sem fábrica.
    QWidget* create(const QString& className, AppContext& ctx) const;

private:
    QHash<QString, Factory> m_factories;
};

// Quem abre as janelas do menu (a janela principal): uma janela por classe.
// As janelas que abrem janelas de outra biblioteca pedem por aqui, pelo nome.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    // Abre a janela da classe com o número do módulo, ou traz à frente (e
    // restaura, se minimizada) a que já está aberta. Devolve a janela, ou nulo
    // para uma classe sem fábrica.
    virtual QWidget* CriarJanela(const QString& FClass, int Modulo) = 0;

    // Chamada antes de a janela avulsa aparecer, para acertar o que quem a
    // abre passa (as propriedades públicas da janela).
    using Preparo = std::function<void(QWidget&)>;
    // Abre uma janela nova da classe à parte da área MDI: comum (não MDI),
    // centrada na tela, com dono, modal; volta quando ela fecha, e ela é
    // liberada. A janela da mesma classe aberta pelo menu fica como está.
    // Falso para uma classe sem fábrica; quem não abre janelas avulsas (o
    // padrão) também devolve falso.
    virtual bool AbrirModal(const QString& FClass, int Modulo, QWidget* Dono, const Preparo& prepara);
    // Cria a janela da classe fora da área das janelas, como diálogo de
    // `Owner` (filha dele, centrada sobre ele), lendo o número do módulo na
    // criação; quem pede mostra modal e libera. Nulo para uma classe sem fábrica.
    virtual std::unique_ptr<QWidget> CriarDialogo(const QString& FClass, int Modulo, QWidget* Owner)
    {
        return nullptr;
    }
    // Diálogo de outra biblioteca, pelo nome da classe: criado com `owner`
    // como dono, com as propriedades dadas (Q_PROPERTY do diálogo, "pLog"),
    // mostrado modal e liberado depois. Devolve o resultado modal, ou -1 para
    // uma classe sem fábrica (ou que não é diálogo).
    virtual int ExecutarModal(const QString& FClass, QWidget* owner, const QVariantMap& properties)
    {
        return -1;
    }
};
