#pragma once

#include <QLineEdit>
#include <QStringList>

class Dialogs;

// Caixa de caminho com botão de procurar ao fim: escolhe um arquivo (com os
// filtros dados) ou uma pasta num diálogo de arquivos, mostrado pelo seam de
// diálogos. O botão é a ação "<objectName>Procurar".
class PathEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { File, Folder };

    PathEdit(const QString& name, Kind kind, Dialogs& dialogs, QWidget* parent = nullptr);
    void setNameFilters(const QStringList& filters) { m_filters = filters; }

public Q_SLOTS:
    void browse();

private:
    Kind m_kind;
    Dialogs& m_dialogs;
    QStringList m_filters;
    QAction* m_browse;
};
