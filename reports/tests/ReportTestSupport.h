#pragma once

#include "core/WindowOpener.h"
#include "core/untPesquisaRapida.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// Pesquisa rápida roteirizada: devolve a próxima escolha e registra o título
// de cada pesquisa aberta.
class ScriptedPicker : public SearchPicker {
public:
    QList<std::optional<SearchChoice>> answers;
    QStringList captions;
    std::optional<SearchChoice> pick(const SearchSpec& spec, QWidget*) override
    {
        captions << spec.caption;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

// Quem abre janelas de outras bibliotecas, nos testes: só registra.
class RecordingOpener : public WindowOpener {
public:
    struct Modal {
        QString windowClass;
        QWidget* owner;
        QVariantMap properties;
    };
    QList<Modal> modals;
    QWidget* CriarJanela(const QString&, int) override { return nullptr; }
    int ExecutarModal(const QString& FClass, QWidget* owner, const QVariantMap& properties) override
    {
        modals.append({FClass, owner, properties});
        return 0;
    }
};
