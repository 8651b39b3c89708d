#pragma once

#include "registers/framework/RegisterWindow.h"
#include "registers/untEquipamentoCamera.h"

#include <QString>

#include <memory>

class QComboBox;
class QLineEdit;
class RadioGroup;

// Cadastro dos equipamentos de controle de acesso (EQUIPAMENTO) e das câmeras
// ligadas a cada um (EQUIPAMENTO_CAMERA). As câmeras do equipamento mostrado
// ficam numa lista na memória (memCamera), editada pelo diálogo "Câmeras" e
// regravada na mesma transação que o equipamento.
class TfrmCadastroEquipamentos : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroEquipamentos(AppContext& ctx, int modulo, QWidget* parent = nullptr);
    ~TfrmCadastroEquipamentos() override;

    // Pesquisa da inclusão de câmeras no diálogo (padrão: a pesquisa rápida).
    void setCameraPicker(SearchPicker* picker);

    // Câmeras do equipamento mostrado, como serão gravadas.
    CamerasVinculadas memCamera;

    QPushButton* btbtnVeiculo;
    RadioGroup* rdgrpTipoRegistro;

    // Endereço na forma gravada (EnderecoRede::NormalizaIP).
    void mskedtIPExit();

public Q_SLOTS:
    void btbtnVeiculoClick();

protected:
    void loadExtras(const db::Row& row) override;
    void clearExtras() override;
    bool prepareSave() override;
    void writeChildren(db::Transaction& tx, qint64 key, bool inserted) override;

private:
    QLineEdit* edtNome;
    QLineEdit* mskedtIP;
    QLineEdit* edtPorta;
    QComboBox* m_tipoRegistro;   // o índice que o grupo de opções mostra e a gravação lê
    std::unique_ptr<SearchPicker> m_defaultCameraPicker;
    SearchPicker* m_cameraPicker;
};
