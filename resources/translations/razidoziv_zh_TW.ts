<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>Accessibility</name>
    <message>
        <source>Indicator: red</source>
        <translation>指示燈：紅色</translation>
    </message>
    <message>
        <source>Indicator: yellow</source>
        <translation>指示燈：黃色</translation>
    </message>
    <message>
        <source>Indicator: blinking</source>
        <translation>指示燈：閃爍</translation>
    </message>
</context>
<context>
    <name>CertificateWords</name>
    <message>
        <source>Certificate of Clearing</source>
        <translation>清除證明</translation>
    </message>
    <message>
        <source>Summary of Clearing</source>
        <translation>清除彙總</translation>
    </message>
    <message>
        <source>The customer register of the module below was cleared, as the record of clears and the system journal show.</source>
        <translation>茲證明下列模組的註冊單位已被清除，如清除記錄及系統日誌所示。</translation>
    </message>
    <message>
        <source>The customer register of the module below was cleared, as the record of clears shows. No system journal witnessed it: this certificate rests on the record alone.</source>
        <translation>茲證明下列模組的註冊單位已被清除，如清除記錄所示。沒有系統日誌為此作證：本證明僅以清除記錄為據。</translation>
    </message>
    <message>
        <source>Organisation</source>
        <translation>機構</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>工作站</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作員</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>開始時間</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>完成時間</translation>
    </message>
    <message>
        <source>Time taken</source>
        <translation>耗時</translation>
    </message>
    <message>
        <source>{S} s</source>
        <translation>{S} 秒</translation>
    </message>
    <message>
        <source>UTC</source>
        <translation>UTC</translation>
    </message>
    <message>
        <source>local time</source>
        <translation>本地時間</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>模組</translation>
    </message>
    <message>
        <source>Maker</source>
        <translation>製造商</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型號</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Cleared</source>
        <translation>清除對象</translation>
    </message>
    <message>
        <source>the customer register</source>
        <translation>註冊單位</translation>
    </message>
    <message>
        <source>Content before the clear</source>
        <translation>清除前內容</translation>
    </message>
    <message>
        <source>Content before the clear (hex)</source>
        <translation>清除前內容 (十六進位)</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>方法</translation>
    </message>
    <message>
        <source>overwrite with asterisks: the module&apos;s clear command (F06) writes 32 asterisks over the register</source>
        <translation>以星號覆寫：模組的清除指令 (F06) 以 32 個星號覆寫註冊單位</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>核對</translation>
    </message>
    <message>
        <source>read back: the register, read again after the clear (G06), holds what the clear writes</source>
        <translation>讀回：清除後再次讀取 (G06) 的註冊單位與清除寫入的內容相符</translation>
    </message>
    <message>
        <source>the module&apos;s confirmation of the clear (F06)</source>
        <translation>模組對清除指令 (F06) 的確認</translation>
    </message>
    <message>
        <source>not recorded</source>
        <translation>未記錄</translation>
    </message>
    <message>
        <source>read back</source>
        <translation>讀回核對</translation>
    </message>
    <message>
        <source>module confirmed</source>
        <translation>模組確認</translation>
    </message>
    <message>
        <source>Organisation, station and operator</source>
        <translation>機構、工作站及操作員</translation>
    </message>
    <message>
        <source>What was cleared, and how</source>
        <translation>清除內容及方法</translation>
    </message>
    <message>
        <source>Tool, port and adapter</source>
        <translation>工具、串口及轉接器</translation>
    </message>
    <message>
        <source>Evidence</source>
        <translation>證據</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>cleared</source>
        <translation>已清除</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>清除失敗</translation>
    </message>
    <message>
        <source>not cleared: the register read back is not what the clear writes</source>
        <translation>未清除：讀回的註冊單位與清除寫入的內容不符</translation>
    </message>
    <message>
        <source>no outcome: the program ended before the module answered</source>
        <translation>無結果：程式在模組回應之前已結束</translation>
    </message>
    <message>
        <source>Tool</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>cleared with {PROGRAM} ({FACE})</source>
        <translation>以 {PROGRAM} ({FACE}) 清除</translation>
    </message>
    <message>
        <source>certificate issued by {ISSUER}</source>
        <translation>證明由 {ISSUER} 出具</translation>
    </message>
    <message>
        <source>window</source>
        <translation>視窗</translation>
    </message>
    <message>
        <source>command line</source>
        <translation>命令列</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>裝置</translation>
    </message>
    <message>
        <source>Line setting</source>
        <translation>線路設定</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>轉接器</translation>
    </message>
    <message>
        <source>By-id link</source>
        <translation>by-id 連結</translation>
    </message>
    <message>
        <source>USB vendor:product</source>
        <translation>USB 廠商:產品</translation>
    </message>
    <message>
        <source>Maker and product</source>
        <translation>製造商及產品</translation>
    </message>
    <message>
        <source>Adapter serial number</source>
        <translation>轉接器序號</translation>
    </message>
    <message>
        <source>none</source>
        <translation>無</translation>
    </message>
    <message>
        <source>Journal entry</source>
        <translation>系統日誌項目</translation>
    </message>
    <message>
        <source>Journal entry: cursor</source>
        <translation>系統日誌項目：游標</translation>
    </message>
    <message>
        <source>Journal entry: boot id</source>
        <translation>系統日誌項目：開機 ID</translation>
    </message>
    <message>
        <source>Journal entry: sent by</source>
        <translation>系統日誌項目：傳送程式</translation>
    </message>
    <message>
        <source>none: no system journal runs on this machine, so this certificate rests on the record of clears alone</source>
        <translation>無：本機沒有執行系統日誌，本證明僅以清除記錄為據</translation>
    </message>
    <message>
        <source>none: the system journal was left out (RAZIDOZIV_NO_SYSTEM_LOG), so this certificate rests on the record of clears alone</source>
        <translation>無：未使用系統日誌 (RAZIDOZIV_NO_SYSTEM_LOG)，本證明僅以清除記錄為據</translation>
    </message>
    <message>
        <source>none: Windows&apos; event log does not name the program that wrote an event, so this certificate rests on the record of clears alone</source>
        <translation>無：Windows 事件記錄不記錄事件由哪個程式寫入，本證明僅以清除記錄為據</translation>
    </message>
    <message>
        <source>the record of clears; each certified clear&apos;s lines held against the entries the tool sent to the system journal</source>
        <translation>清除記錄；每個獲證明的清除，其記錄行均與本工具寫入系統日誌的項目核對一致</translation>
    </message>
    <message>
        <source>line {LINE} of the record has no entry of the tool in the system journal</source>
        <translation>記錄第 {LINE} 行在系統日誌中沒有本工具的項目</translation>
    </message>
    <message>
        <source>the journal entry for line {LINE} of the record was not sent by the tool&apos;s programs (sent by {SENDER})</source>
        <translation>記錄第 {LINE} 行的系統日誌項目不是本工具的程式傳送的 (傳送者 {SENDER})</translation>
    </message>
    <message>
        <source>line {LINE} of the record differs from its journal entry in: {COLUMNS}</source>
        <translation>記錄第 {LINE} 行與其系統日誌項目不同的欄：{COLUMNS}</translation>
    </message>
    <message>
        <source>the system journal could not be read</source>
        <translation>無法讀取系統日誌</translation>
    </message>
    <message>
        <source>Clear id</source>
        <translation>清除 ID</translation>
    </message>
    <message>
        <source>Record of clears</source>
        <translation>清除記錄</translation>
    </message>
    <message>
        <source>Signatures</source>
        <translation>簽名</translation>
    </message>
    <message>
        <source>Cleared by</source>
        <translation>清除人</translation>
    </message>
    <message>
        <source>Checked by</source>
        <translation>核對人</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>簽名</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Issued</source>
        <translation>出具時間</translation>
    </message>
    <message>
        <source>Page {N} of {M}</source>
        <translation>第 {N} 頁，共 {M} 頁</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Certificate</source>
        <translation>證明</translation>
    </message>
    <message>
        <source>page {N}</source>
        <translation>第 {N} 頁</translation>
    </message>
    <message>
        <source>no certificate of clearing</source>
        <translation>無清除證明</translation>
    </message>
    <message>
        <source>{SERIAL}: no clear of this module in the record</source>
        <translation>{SERIAL}：記錄中沒有此模組的清除</translation>
    </message>
    <message>
        <source>Certificate of clearing written to {FILE} ({PAGES} pages)</source>
        <translation>清除證明已寫入 {FILE} (共 {PAGES} 頁)</translation>
    </message>
    <message>
        <source>Certificate of clearing written to {FILE} (1 page)</source>
        <translation>清除證明已寫入 {FILE} (共 1 頁)</translation>
    </message>
    <message>
        <source>No certificate of clearing written to {FILE}</source>
        <translation>未寫入清除證明 {FILE}</translation>
    </message>
    <message>
        <source>{SERIAL}  {TIME}  certificate of clearing, page {N}</source>
        <translation>{SERIAL}  {TIME}  清除證明，第 {N} 頁</translation>
    </message>
    <message>
        <source>{SERIAL}  {TIME}  {OUTCOME}: no certificate of clearing</source>
        <translation>{SERIAL}  {TIME}  {OUTCOME}：無清除證明</translation>
    </message>
    <message>
        <source>{SERIAL}  {TIME}  {OUTCOME}: no certificate of clearing: {WHY}</source>
        <translation>{SERIAL}  {TIME}  {OUTCOME}：無清除證明：{WHY}</translation>
    </message>
    <message>
        <source>Signed: its data is {JSON} (SHA-256 {SHA}), signed by {SIGNER} in {SIGNATURE}. Check it with: razidoziv-cli certificate --verify {JSON} --ca ORG.pem, or openssl cms -verify -binary -inform DER -in {SIGNATURE} -content {JSON} -CAfile ORG.pem -out /dev/null</source>
        <translation>已簽章：其資料為 {JSON} (SHA-256 {SHA})，由 {SIGNER} 簽章於 {SIGNATURE}。驗證方法：razidoziv-cli certificate --verify {JSON} --ca ORG.pem，或 openssl cms -verify -binary -inform DER -in {SIGNATURE} -content {JSON} -CAfile ORG.pem -out /dev/null</translation>
    </message>
    <message>
        <source>Signed: {JSON} (SHA-256 {SHA}) and its signature {SIGNATURE} written</source>
        <translation>已簽章：已寫入 {JSON} (SHA-256 {SHA}) 及其簽章 {SIGNATURE}</translation>
    </message>
    <message>
        <source>{FILE}: verified</source>
        <translation>{FILE}：驗證通過</translation>
    </message>
    <message>
        <source>{FILE}: NOT verified: {WHY}</source>
        <translation>{FILE}：驗證未通過：{WHY}</translation>
    </message>
    <message>
        <source>Signed by: {SIGNER}</source>
        <translation>簽章者：{SIGNER}</translation>
    </message>
    <message>
        <source>Signed at: {TIME}</source>
        <translation>簽章時間：{TIME}</translation>
    </message>
    <message>
        <source>SHA-256 of {FILE}: {SHA}</source>
        <translation>{FILE} 的 SHA-256：{SHA}</translation>
    </message>
    <message>
        <source>Certifies: {SERIAL}  {TIME}  clear {CLEAR}</source>
        <translation>證明：{SERIAL}  {TIME}  清除 {CLEAR}</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>the file is not what was signed: it changed after signing</source>
        <translation>檔案與簽章時的內容不符：簽章後已被更改</translation>
    </message>
    <message>
        <source>the signature was not made with the key of the certificate it names</source>
        <translation>簽章不是以其所列憑證的金鑰作出的</translation>
    </message>
    <message>
        <source>the signer is not trusted: its certificate is not the organisation&apos;s given with --ca, nor issued by it</source>
        <translation>簽章者不受信任：其憑證既不是以 --ca 給出的機構憑證，也不是由其簽發的</translation>
    </message>
    <message>
        <source>the signature cannot be read</source>
        <translation>無法讀取簽章</translation>
    </message>
    <message>
        <source>the trusted certificates (--ca) hold no certificate</source>
        <translation>受信任的憑證 (--ca) 中沒有憑證</translation>
    </message>
    <message>
        <source>this build of the tool checks no signatures</source>
        <translation>本工具的此版本不驗證簽章</translation>
    </message>
    <message>
        <source>{FILE} cannot be read</source>
        <translation>無法讀取 {FILE}</translation>
    </message>
</context>
<context>
    <name>ClearRecordHint</name>
    <message>
        <source>The register was not cleared: the record of clears could not be written.</source>
        <translation>未清除註冊單位：無法寫入清除記錄。</translation>
    </message>
    <message>
        <source>The clear is kept in your own record of clears, {FILE}, not in the machine&apos;s; tell the administrator.</source>
        <translation>本次清除記錄在您自己的清除記錄 {FILE} 中，而不在本機的清除記錄中；請告知管理員。</translation>
    </message>
    <message>
        <source>its folder could not be made</source>
        <translation>無法建立其資料夾</translation>
    </message>
    <message>
        <source>not a regular file (a device, FIFO, socket or folder, or a link out of its folder, stands there)</source>
        <translation>不是一般檔案 (該位置是裝置、管道、通訊端、資料夾或指向其資料夾之外的連結)</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>沒有寫入權限</translation>
    </message>
    <message>
        <source>another program kept it locked for longer than {SECONDS} s</source>
        <translation>另一個程式鎖定該檔案超過 {SECONDS} 秒</translation>
    </message>
    <message>
        <source>could not be written</source>
        <translation>無法寫入</translation>
    </message>
</context>
<context>
    <name>CliWords</name>
    <message>
        <source>absent</source>
        <translation>不存在</translation>
    </message>
    <message>
        <source>usable</source>
        <translation>可用</translation>
    </message>
    <message>
        <source>in use</source>
        <translation>被佔用</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>被拒絕</translation>
    </message>
    <message>
        <source>Found module {FOUND}, not {NAMED}; {NAMED} was not cleared.</source>
        <translation>找到的模組序號為 {FOUND}，不是 {NAMED}；{NAMED} 未清除。</translation>
    </message>
    <message>
        <source>Module {NAMED} answered on {PORTS}; nothing was cleared.</source>
        <translation>模組 {NAMED} 在 {PORTS} 都有回應；未清除。</translation>
    </message>
    <message>
        <source>Cleared: {LIST}.</source>
        <translation>已清除: {LIST}。</translation>
    </message>
    <message>
        <source> Not cleared: {LIST}.</source>
        <translation>未清除: {LIST}。</translation>
    </message>
    <message>
        <source>none</source>
        <translation>無</translation>
    </message>
    <message>
        <source>device</source>
        <translation>裝置</translation>
    </message>
    <message>
        <source>link</source>
        <translation>連結</translation>
    </message>
    <message>
        <source>serial number</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>port map</source>
        <translation>埠對應</translation>
    </message>
</context>
<context>
    <name>Interrupted</name>
    <message>
        <source>razidoziv-cli: {COMMAND} interrupted.</source>
        <translation>razidoziv-cli: {COMMAND} 已中斷。</translation>
    </message>
    <message>
        <source>razidoziv-cli: clear interrupted before F06 went out to the module: nothing was cleared.</source>
        <translation>razidoziv-cli: 清除已中斷，F06 尚未傳送給模組：未清除任何內容。</translation>
    </message>
    <message>
        <source>razidoziv-cli: clear interrupted after F06 went out to the module, which did not answer: the register may be cleared; &apos;razidoziv-cli scan&apos; tells what it holds.</source>
        <translation>razidoziv-cli: 清除已中斷，F06 已傳送給模組，但模組未回應：註冊單位可能已清除；&apos;razidoziv-cli scan&apos; 可顯示其內容。</translation>
    </message>
    <message>
        <source>razidoziv-cli: no longer waiting: razidozivd goes on with the clear and records how it ends; &apos;razidoziv-cli record&apos; tells.</source>
        <translation>razidoziv-cli: 已停止等待：razidozivd 會繼續完成清除並記錄其結果；&apos;razidoziv-cli record&apos; 可顯示。</translation>
    </message>
</context>
<context>
    <name>LateAnswers</name>
    <message>
        <source>a module answered on {PORT} at {LINE}, but {MS} ms or more after each request; the limit is {LIMIT} ms</source>
        <translation>{PORT} 上有模組以 {LINE} 應答，但都在請求後 {MS} 毫秒或更久才應答；時限為 {LIMIT} 毫秒</translation>
    </message>
</context>
<context>
    <name>PassedOverPorts</name>
    <message>
        <source>Ports passed over:</source>
        <translation>以下串口未能開啟：</translation>
    </message>
</context>
<context>
    <name>PortClear</name>
    <message>
        <source>The register was cleared, but the record of clears could not take the clear&apos;s outcome.</source>
        <translation>註冊單位已清除，但清除記錄無法寫入清除結果。</translation>
    </message>
    <message>
        <source>The register was not cleared, and the record of clears could not take the clear&apos;s outcome.</source>
        <translation>未清除註冊單位，且清除記錄無法寫入清除結果。</translation>
    </message>
</context>
<context>
    <name>PortGrabWords</name>
    <message>
        <source>warning: ModemManager runs and may probe this adapter, holding the port meanwhile; this line in a file of /etc/udev/rules.d keeps it away (then plug the adapter in again):</source>
        <translation>警告: ModemManager 正在執行，可能會探測此轉接器並在此期間佔用連接埠；將下面這行寫入 /etc/udev/rules.d 中的檔案即可避免 (然後重新插入轉接器):</translation>
    </message>
    <message>
        <source>warning: brltty&apos;s udev rules ({RULES}) claim this adapter for a braille display; where none is used:</source>
        <translation>警告: brltty 的 udev 規則 ({RULES}) 會將此轉接器當作點字顯示器佔用；若本機不用點字顯示器:</translation>
    </message>
</context>
<context>
    <name>PosixPassedOverReason</name>
    <message>
        <source>permission denied; the device belongs to the group {G}: add your user to it (sudo adduser {U} {G}) and log in again</source>
        <translation>沒有權限，該裝置屬於 {G} 群組，請將使用者加入該群組 (sudo adduser {U} {G}) 後重新登入</translation>
    </message>
    <message>
        <source>permission denied; the device belongs to the group {G} and you ({U}) are in that group; log out and in again</source>
        <translation>沒有權限，該裝置屬於 {G} 群組，您 ({U}) 已在該群組中，請登出後重新登入</translation>
    </message>
    <message>
        <source>permission denied; you ({U}) are in the device&apos;s group {G}, but the device does not let that group read and write it</source>
        <translation>沒有權限，您 ({U}) 已在該裝置的 {G} 群組中，但該裝置不允許該群組讀寫</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>沒有權限</translation>
    </message>
    <message>
        <source>busy; another program holds it (a modem manager, a braille driver or a terminal)</source>
        <translation>被佔用，另一個程式正在使用它 (如數據機管理程式、點字驅動程式或終端機)</translation>
    </message>
    <message>
        <source>busy; held by {H}</source>
        <translation>被佔用，正在使用它的程式：{H}</translation>
    </message>
    <message>
        <source>{P} (pid {N}, user {U})</source>
        <translation>{P} (行程 {N}，使用者 {U})</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>busy; held by a process of another user</source>
        <translation>被佔用，另一個使用者的程式正在使用它</translation>
    </message>
    <message>
        <source>not a serial device</source>
        <translation>不是串口裝置</translation>
    </message>
    <message>
        <source>could not be opened</source>
        <translation>無法開啟</translation>
    </message>
</context>
<context>
    <name>RecordReport</name>
    <message>
        <source>starting</source>
        <translation>開始清除</translation>
    </message>
    <message>
        <source>cleared</source>
        <translation>已清除</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>清除失敗</translation>
    </message>
    <message>
        <source>window</source>
        <translation>視窗</translation>
    </message>
    <message>
        <source>command line</source>
        <translation>命令列</translation>
    </message>
    <message>
        <source>version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>customer</source>
        <translation>客戶</translation>
    </message>
    <message>
        <source>(own record)</source>
        <translation>(個人記錄)</translation>
    </message>
    <message>
        <source>No line of the record of clears matches.</source>
        <translation>清除記錄中沒有符合的行。</translation>
    </message>
    <message>
        <source>this line cannot be read ({REASON}) and is passed over</source>
        <translation>無法讀取此行 ({REASON})，已略過</translation>
    </message>
    <message>
        <source>a quote out of place</source>
        <translation>引號位置錯誤</translation>
    </message>
    <message>
        <source>the file ends inside it</source>
        <translation>檔案在此行中結束</translation>
    </message>
    <message>
        <source>{N} columns instead of 12 or 20</source>
        <translation>{N} 欄而不是 12 或 20 欄</translation>
    </message>
    <message>
        <source>its time is not an ISO 8601 time</source>
        <translation>時間不是 ISO 8601 時間</translation>
    </message>
    <message>
        <source>bytes that are not UTF-8</source>
        <translation>含有非 UTF-8 位元組</translation>
    </message>
    <message>
        <source>not read: not a regular file (a device, FIFO, socket or folder, or a link out of its folder)</source>
        <translation>未讀取：不是一般檔案 (裝置、管道、通訊端、資料夾或指向其資料夾之外的連結)</translation>
    </message>
    <message>
        <source>could not be read</source>
        <translation>無法讀取</translation>
    </message>
    <message>
        <source>not cleared</source>
        <translation>未清除</translation>
    </message>
    <message>
        <source>read back</source>
        <translation>已讀回核對</translation>
    </message>
    <message>
        <source>module confirmed</source>
        <translation>模組已確認</translation>
    </message>
    <message>
        <source>no outcome: the program ended before the module answered</source>
        <translation>無結果：程式在模組回應之前已結束</translation>
    </message>
    <message>
        <source>took {S} s</source>
        <translation>耗時 {S} 秒</translation>
    </message>
    <message>
        <source>(its starting line is not in the record)</source>
        <translation>(記錄中沒有其開始行)</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>已中斷</translation>
    </message>
</context>
<context>
    <name>UnansweredPorts</name>
    <message>
        <source>{PORTS}: no such device</source>
        <translation>{PORTS}: 沒有此裝置</translation>
    </message>
    <message>
        <source> to </source>
        <translation> 至 </translation>
    </message>
    <message>
        <source>{PORT}: no answer at any of the {ALL} line settings</source>
        <translation>{PORT}: 全部 {ALL} 種線路設定下均無應答</translation>
    </message>
    <message>
        <source>{PORT}: no answer at {N} of the {ALL} line settings; then it would not open any more</source>
        <translation>{PORT}: {ALL} 種線路設定中試了 {N} 種均無應答，之後無法再開啟</translation>
    </message>
    <message>
        <source>Check that the module is powered and its cable is on one of these ports; a module found before is tried first at its last place.</source>
        <translation>請檢查模組是否已通電，其線纜是否接在上述某個串口上；之前找到過的模組會先在其上次的位置嘗試。</translation>
    </message>
</context>
<context>
    <name>VerifyReport</name>
    <message>
        <source>added</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>已變更</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>已刪除</translation>
    </message>
    <message>
        <source>forged</source>
        <translation>偽造</translation>
    </message>
    <message>
        <source>no entry in the journal (added to the record, or written while no journal ran)</source>
        <translation>日誌中沒有對應的條目 (新增到記錄中，或寫入時沒有執行日誌)</translation>
    </message>
    <message>
        <source>differs from its journal entry in: {COLUMNS}</source>
        <translation>與其日誌條目不同的欄：{COLUMNS}</translation>
    </message>
    <message>
        <source>no line in the record (removed from it)</source>
        <translation>記錄中沒有對應的行 (已從記錄中刪除)</translation>
    </message>
    <message>
        <source>not sent by the tool&apos;s programs (expected {EXPECTED}) (forged)</source>
        <translation>不是本工具的程式傳送的 (應為 {EXPECTED}) (偽造)</translation>
    </message>
    <message>
        <source>names the user {USER}, but journald saw user {UID} send it (forged)</source>
        <translation>條目寫的使用者是 {USER}，但 journald 記錄的傳送者是使用者 {UID} (偽造)</translation>
    </message>
    <message>
        <source>not sent by the service {SERVICE}, which clears on this machine (expected {EXPECTED} as user {USER}) (forged)</source>
        <translation>不是本機負責清除的服務 {SERVICE} 傳送的 (應為以使用者 {USER} 執行的 {EXPECTED}) (偽造)</translation>
    </message>
    <message>
        <source>journald did not record which program sent it (the sender had ended): not counted as razidoziv&apos;s (forged)</source>
        <translation>journald 未記錄傳送此條目的程式 (傳送者已結束)：不算作 razidoziv 的條目 (偽造)</translation>
    </message>
    <message>
        <source>record</source>
        <translation>記錄</translation>
    </message>
    <message>
        <source>journal</source>
        <translation>日誌</translation>
    </message>
    <message>
        <source>sent by pid {PID} ({COMM}, {EXE}), uid {UID}</source>
        <translation>傳送者 pid {PID} ({COMM}, {EXE})，uid {UID}</translation>
    </message>
    <message>
        <source>entry {CURSOR}, boot {BOOT}</source>
        <translation>條目 {CURSOR}，開機 {BOOT}</translation>
    </message>
    <message>
        <source>The record matches the journal: {LINES} lines, each with its entry.</source>
        <translation>清除記錄與日誌一致：{LINES} 行，每行都有其日誌條目。</translation>
    </message>
    <message>
        <source>The record does not match the journal: {LINES} lines, {ENTRIES} entries of the programs, {MATCHED} matching; {ADDED} added, {CHANGED} changed, {REMOVED} removed, {FORGED} forged.</source>
        <translation>清除記錄與日誌不一致：{LINES} 行，程式的日誌條目 {ENTRIES} 筆，一致 {MATCHED} 筆；新增 {ADDED}，已變更 {CHANGED}，已刪除 {REMOVED}，偽造 {FORGED}。</translation>
    </message>
    <message>
        <source>{N} lines of the record could not be read.</source>
        <translation>記錄中有 {N} 行無法讀取。</translation>
    </message>
    <message>
        <source>the journal could not be read ({ERROR}); nothing was verified</source>
        <translation>無法讀取日誌 ({ERROR})；未進行任何驗證</translation>
    </message>
    <message>
        <source>this system&apos;s log does not record which program wrote an event: an event another program wrote under the programs&apos; source cannot be told from theirs</source>
        <translation>此系統的日誌不記錄事件由哪個程式寫入：無法區分其他程式以本程式來源寫入的事件</translation>
    </message>
    <message>
        <source>a record changed while it was being verified (rewritten meanwhile); nothing was verified</source>
        <translation>驗證期間清除記錄發生了變化 (被改寫)；未進行任何驗證</translation>
    </message>
</context>
<context>
    <name>Win32PassedOverReason</name>
    <message>
        <source>access denied; Windows does not let this user open the port: ask your administrator</source>
        <translation>拒絕存取，Windows 不允許此使用者開啟該連接埠，請聯絡系統管理員</translation>
    </message>
    <message>
        <source>in use; another program has the port open (a terminal program, a modem or synchronisation tool): close it and scan again</source>
        <translation>連接埠被佔用，另一個程式正在使用該連接埠 (如終端機程式、數據機或同步軟體)，請關閉該程式後重新掃描</translation>
    </message>
    <message>
        <source>not a serial port</source>
        <translation>不是序列埠</translation>
    </message>
    <message>
        <source>could not be opened</source>
        <translation>無法開啟</translation>
    </message>
</context>
</TS>
