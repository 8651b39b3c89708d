#pragma once

#include "reports/ReportWindow.h"

#include <QPixmap>

class QTableWidget;
class RadioGroup;

// "Relatório Acessos" (módulo 15): "Pesquisar" lista os eventos de acesso do
// período na grade; "Pré-Visualizar" mostra no relatório as linhas da grade;
// duplo clique numa linha com fotos abre o visualizador de fotos.
class TfrmRelatorioAcessoEquipamento : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioAcessoEquipamento(AppContext& ctx, QWidget* parent = nullptr);

    QString templateName() const override { return QStringLiteral("RelAcessos.fr3"); }
    QStringList datasetNames() const override { return {QStringLiteral("frxDBAcessoEquipamento")}; }

    FilterBox* edtPessoa = nullptr;
    FilterBox* edtEquipamento = nullptr;
    RadioGroup* rdgrpStatus = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "Pré-Visualizar"
    QTableWidget* DBGrid1 = nullptr;

    // As linhas da grade (vazio e fechado antes do primeiro "Pesquisar").
    bool pesquisado() const { return m_pesquisado; }
    const report::Dataset& linhas() const { return m_linhas; }

    // As duas figuras da coluna "Foto".
    static QPixmap figuraFoto(bool temFoto);

    void btbtnImprimirClick() override;   // "Pesquisar"
    void BitBtn1Click();
    void DBGrid1DblClick(int row);

protected:
    std::optional<Consulta> consulta(bool desenho) override;
    void variaveis(report::ReportInput& input) const override;

private:
    void preencheGrade();

    report::Dataset m_linhas;
    bool m_pesquisado = false;
};
