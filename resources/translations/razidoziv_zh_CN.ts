<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Accessibility</name>
    <message>
        <source>Indicator: red</source>
        <translation>指示灯：红色</translation>
    </message>
    <message>
        <source>Indicator: yellow</source>
        <translation>指示灯：黄色</translation>
    </message>
    <message>
        <source>Indicator: blinking</source>
        <translation>指示灯：闪烁</translation>
    </message>
</context>
<context>
    <name>CertificateWords</name>
    <message>
        <source>Certificate of Clearing</source>
        <translation>清除证明</translation>
    </message>
    <message>
        <source>Summary of Clearing</source>
        <translation>清除汇总</translation>
    </message>
    <message>
        <source>The customer register of the module below was cleared, as the record of clears and the system journal show.</source>
        <translation>兹证明下列模组的注册单位已被清除，如清除记录及系统日志所示。</translation>
    </message>
    <message>
        <source>The customer register of the module below was cleared, as the record of clears shows. No system journal witnessed it: this certificate rests on the record alone.</source>
        <translation>兹证明下列模组的注册单位已被清除，如清除记录所示。没有系统日志为此作证：本证明仅以清除记录为据。</translation>
    </message>
    <message>
        <source>Organisation</source>
        <translation>机构</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>工作站</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>完成时间</translation>
    </message>
    <message>
        <source>Time taken</source>
        <translation>用时</translation>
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
        <translation>本地时间</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>模组</translation>
    </message>
    <message>
        <source>Maker</source>
        <translation>制造商</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Cleared</source>
        <translation>清除对象</translation>
    </message>
    <message>
        <source>the customer register</source>
        <translation>注册单位</translation>
    </message>
    <message>
        <source>Content before the clear</source>
        <translation>清除前内容</translation>
    </message>
    <message>
        <source>Content before the clear (hex)</source>
        <translation>清除前内容 (十六进制)</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>方法</translation>
    </message>
    <message>
        <source>overwrite with asterisks: the module&apos;s clear command (F06) writes 32 asterisks over the register</source>
        <translation>以星号覆写：模组的清除指令 (F06) 以 32 个星号覆写注册单位</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>核对</translation>
    </message>
    <message>
        <source>read back: the register, read again after the clear (G06), holds what the clear writes</source>
        <translation>读回：清除后再次读取 (G06) 的注册单位与清除写入的内容相符</translation>
    </message>
    <message>
        <source>the module&apos;s confirmation of the clear (F06)</source>
        <translation>模组对清除指令 (F06) 的确认</translation>
    </message>
    <message>
        <source>not recorded</source>
        <translation>未记录</translation>
    </message>
    <message>
        <source>read back</source>
        <translation>读回核对</translation>
    </message>
    <message>
        <source>module confirmed</source>
        <translation>模组确认</translation>
    </message>
    <message>
        <source>Organisation, station and operator</source>
        <translation>机构、工作站及操作员</translation>
    </message>
    <message>
        <source>What was cleared, and how</source>
        <translation>清除内容及方法</translation>
    </message>
    <message>
        <source>Tool, port and adapter</source>
        <translation>工具、串口及适配器</translation>
    </message>
    <message>
        <source>Evidence</source>
        <translation>证据</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>cleared</source>
        <translation>已清除</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>清除失败</translation>
    </message>
    <message>
        <source>not cleared: the register read back is not what the clear writes</source>
        <translation>未清除：读回的注册单位与清除写入的内容不符</translation>
    </message>
    <message>
        <source>no outcome: the program ended before the module answered</source>
        <translation>无结果：程序在模组应答之前已结束</translation>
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
        <translation>证明由 {ISSUER} 出具</translation>
    </message>
    <message>
        <source>window</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>command line</source>
        <translation>命令行</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Line setting</source>
        <translation>线路设置</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>适配器</translation>
    </message>
    <message>
        <source>By-id link</source>
        <translation>by-id 链接</translation>
    </message>
    <message>
        <source>USB vendor:product</source>
        <translation>USB 厂商:产品</translation>
    </message>
    <message>
        <source>Maker and product</source>
        <translation>制造商及产品</translation>
    </message>
    <message>
        <source>Adapter serial number</source>
        <translation>适配器序号</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Journal entry</source>
        <translation>系统日志条目</translation>
    </message>
    <message>
        <source>Journal entry: cursor</source>
        <translation>系统日志条目：游标</translation>
    </message>
    <message>
        <source>Journal entry: boot id</source>
        <translation>系统日志条目：启动 ID</translation>
    </message>
    <message>
        <source>Journal entry: sent by</source>
        <translation>系统日志条目：发送程序</translation>
    </message>
    <message>
        <source>none: no system journal runs on this machine, so this certificate rests on the record of clears alone</source>
        <translation>无：本机没有运行系统日志，本证明仅以清除记录为据</translation>
    </message>
    <message>
        <source>none: the system journal was left out (RAZIDOZIV_NO_SYSTEM_LOG), so this certificate rests on the record of clears alone</source>
        <translation>无：未使用系统日志 (RAZIDOZIV_NO_SYSTEM_LOG)，本证明仅以清除记录为据</translation>
    </message>
    <message>
        <source>none: Windows&apos; event log does not name the program that wrote an event, so this certificate rests on the record of clears alone</source>
        <translation>无：Windows 事件日志不记录事件由哪个程序写入，本证明仅以清除记录为据</translation>
    </message>
    <message>
        <source>the record of clears; each certified clear&apos;s lines held against the entries the tool sent to the system journal</source>
        <translation>清除记录；每个获证明的清除，其记录行均与本工具写入系统日志的条目核对一致</translation>
    </message>
    <message>
        <source>line {LINE} of the record has no entry of the tool in the system journal</source>
        <translation>记录第 {LINE} 行在系统日志中没有本工具的条目</translation>
    </message>
    <message>
        <source>the journal entry for line {LINE} of the record was not sent by the tool&apos;s programs (sent by {SENDER})</source>
        <translation>记录第 {LINE} 行的系统日志条目不是本工具的程序发送的 (发送者 {SENDER})</translation>
    </message>
    <message>
        <source>line {LINE} of the record differs from its journal entry in: {COLUMNS}</source>
        <translation>记录第 {LINE} 行与其系统日志条目不同的列：{COLUMNS}</translation>
    </message>
    <message>
        <source>the system journal could not be read</source>
        <translation>无法读取系统日志</translation>
    </message>
    <message>
        <source>Clear id</source>
        <translation>清除 ID</translation>
    </message>
    <message>
        <source>Record of clears</source>
        <translation>清除记录</translation>
    </message>
    <message>
        <source>Signatures</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>Cleared by</source>
        <translation>清除人</translation>
    </message>
    <message>
        <source>Checked by</source>
        <translation>核对人</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Issued</source>
        <translation>出具时间</translation>
    </message>
    <message>
        <source>Page {N} of {M}</source>
        <translation>第 {N} 页，共 {M} 页</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Certificate</source>
        <translation>证明</translation>
    </message>
    <message>
        <source>page {N}</source>
        <translation>第 {N} 页</translation>
    </message>
    <message>
        <source>no certificate of clearing</source>
        <translation>无清除证明</translation>
    </message>
    <message>
        <source>{SERIAL}: no clear of this module in the record</source>
        <translation>{SERIAL}：记录中没有此模组的清除</translation>
    </message>
    <message>
        <source>Certificate of clearing written to {FILE} ({PAGES} pages)</source>
        <translation>清除证明已写入 {FILE} (共 {PAGES} 页)</translation>
    </message>
    <message>
        <source>Certificate of clearing written to {FILE} (1 page)</source>
        <translation>清除证明已写入 {FILE} (共 1 页)</translation>
    </message>
    <message>
        <source>No certificate of clearing written to {FILE}</source>
        <translation>未写入清除证明 {FILE}</translation>
    </message>
    <message>
        <source>{SERIAL}  {TIME}  certificate of clearing, page {N}</source>
        <translation>{SERIAL}  {TIME}  清除证明，第 {N} 页</translation>
    </message>
    <message>
        <source>{SERIAL}  {TIME}  {OUTCOME}: no certificate of clearing</source>
        <translation>{SERIAL}  {TIME}  {OUTCOME}：无清除证明</translation>
    </message>
    <message>
        <source>{SERIAL}  {TIME}  {OUTCOME}: no certificate of clearing: {WHY}</source>
        <translation>{SERIAL}  {TIME}  {OUTCOME}：无清除证明：{WHY}</translation>
    </message>
    <message>
        <source>Signed: its data is {JSON} (SHA-256 {SHA}), signed by {SIGNER} in {SIGNATURE}. Check it with: razidoziv-cli certificate --verify {JSON} --ca ORG.pem, or openssl cms -verify -binary -inform DER -in {SIGNATURE} -content {JSON} -CAfile ORG.pem -out /dev/null</source>
        <translation>已签名：其数据为 {JSON} (SHA-256 {SHA})，由 {SIGNER} 签名于 {SIGNATURE}。核验方法：razidoziv-cli certificate --verify {JSON} --ca ORG.pem，或 openssl cms -verify -binary -inform DER -in {SIGNATURE} -content {JSON} -CAfile ORG.pem -out /dev/null</translation>
    </message>
    <message>
        <source>Signed: {JSON} (SHA-256 {SHA}) and its signature {SIGNATURE} written</source>
        <translation>已签名：已写入 {JSON} (SHA-256 {SHA}) 及其签名 {SIGNATURE}</translation>
    </message>
    <message>
        <source>{FILE}: verified</source>
        <translation>{FILE}：核验通过</translation>
    </message>
    <message>
        <source>{FILE}: NOT verified: {WHY}</source>
        <translation>{FILE}：核验未通过：{WHY}</translation>
    </message>
    <message>
        <source>Signed by: {SIGNER}</source>
        <translation>签名者：{SIGNER}</translation>
    </message>
    <message>
        <source>Signed at: {TIME}</source>
        <translation>签名时间：{TIME}</translation>
    </message>
    <message>
        <source>SHA-256 of {FILE}: {SHA}</source>
        <translation>{FILE} 的 SHA-256：{SHA}</translation>
    </message>
    <message>
        <source>Certifies: {SERIAL}  {TIME}  clear {CLEAR}</source>
        <translation>证明：{SERIAL}  {TIME}  清除 {CLEAR}</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>the file is not what was signed: it changed after signing</source>
        <translation>文件与签名时的内容不符：签名后已被更改</translation>
    </message>
    <message>
        <source>the signature was not made with the key of the certificate it names</source>
        <translation>签名不是以其所列证书的密钥作出的</translation>
    </message>
    <message>
        <source>the signer is not trusted: its certificate is not the organisation&apos;s given with --ca, nor issued by it</source>
        <translation>签名者不受信任：其证书既不是以 --ca 给出的机构证书，也不是由其签发的</translation>
    </message>
    <message>
        <source>the signature cannot be read</source>
        <translation>无法读取签名</translation>
    </message>
    <message>
        <source>the trusted certificates (--ca) hold no certificate</source>
        <translation>受信任的证书 (--ca) 中没有证书</translation>
    </message>
    <message>
        <source>this build of the tool checks no signatures</source>
        <translation>本工具的此版本不核验签名</translation>
    </message>
    <message>
        <source>{FILE} cannot be read</source>
        <translation>无法读取 {FILE}</translation>
    </message>
</context>
<context>
    <name>ClearRecordHint</name>
    <message>
        <source>The register was not cleared: the record of clears could not be written.</source>
        <translation>未清除注册单位：无法写入清除记录。</translation>
    </message>
    <message>
        <source>The clear is kept in your own record of clears, {FILE}, not in the machine&apos;s; tell the administrator.</source>
        <translation>本次清除记录在您自己的清除记录 {FILE} 中，而不在本机的清除记录中；请告知管理员。</translation>
    </message>
    <message>
        <source>its folder could not be made</source>
        <translation>无法建立其文件夹</translation>
    </message>
    <message>
        <source>not a regular file (a device, FIFO, socket or folder, or a link out of its folder, stands there)</source>
        <translation>不是普通文件 (该位置是设备、管道、套接字、文件夹或指向其文件夹之外的链接)</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>没有写入权限</translation>
    </message>
    <message>
        <source>another program kept it locked for longer than {SECONDS} s</source>
        <translation>另一个程序锁定该文件超过 {SECONDS} 秒</translation>
    </message>
    <message>
        <source>could not be written</source>
        <translation>无法写入</translation>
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
        <translation>被占用</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>被拒绝</translation>
    </message>
    <message>
        <source>Found module {FOUND}, not {NAMED}; {NAMED} was not cleared.</source>
        <translation>找到的模组序号为 {FOUND}，不是 {NAMED}；{NAMED} 未清除。</translation>
    </message>
    <message>
        <source>Module {NAMED} answered on {PORTS}; nothing was cleared.</source>
        <translation>模组 {NAMED} 在 {PORTS} 都有回应；未清除。</translation>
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
        <translation>无</translation>
    </message>
    <message>
        <source>device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>link</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>serial number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>port map</source>
        <translation>端口映射</translation>
    </message>
</context>
<context>
    <name>Interrupted</name>
    <message>
        <source>razidoziv-cli: {COMMAND} interrupted.</source>
        <translation>razidoziv-cli: {COMMAND} 已中断。</translation>
    </message>
    <message>
        <source>razidoziv-cli: clear interrupted before F06 went out to the module: nothing was cleared.</source>
        <translation>razidoziv-cli: 清除已中断，F06 尚未发送给模组：未清除任何内容。</translation>
    </message>
    <message>
        <source>razidoziv-cli: clear interrupted after F06 went out to the module, which did not answer: the register may be cleared; &apos;razidoziv-cli scan&apos; tells what it holds.</source>
        <translation>razidoziv-cli: 清除已中断，F06 已发送给模组，但模组未应答：注册单位可能已清除；&apos;razidoziv-cli scan&apos; 可显示其内容。</translation>
    </message>
    <message>
        <source>razidoziv-cli: no longer waiting: razidozivd goes on with the clear and records how it ends; &apos;razidoziv-cli record&apos; tells.</source>
        <translation>razidoziv-cli: 已停止等待：razidozivd 会继续完成清除并记录其结果；&apos;razidoziv-cli record&apos; 可显示。</translation>
    </message>
</context>
<context>
    <name>LateAnswers</name>
    <message>
        <source>a module answered on {PORT} at {LINE}, but {MS} ms or more after each request; the limit is {LIMIT} ms</source>
        <translation>{PORT} 上有模组以 {LINE} 应答，但都在请求后 {MS} 毫秒或更久才应答；时限为 {LIMIT} 毫秒</translation>
    </message>
</context>
<context>
    <name>PassedOverPorts</name>
    <message>
        <source>Ports passed over:</source>
        <translation>以下串口未能打开：</translation>
    </message>
</context>
<context>
    <name>PortClear</name>
    <message>
        <source>The register was cleared, but the record of clears could not take the clear&apos;s outcome.</source>
        <translation>注册单位已清除，但清除记录无法写入清除结果。</translation>
    </message>
    <message>
        <source>The register was not cleared, and the record of clears could not take the clear&apos;s outcome.</source>
        <translation>未清除注册单位，且清除记录无法写入清除结果。</translation>
    </message>
</context>
<context>
    <name>PortGrabWords</name>
    <message>
        <source>warning: ModemManager runs and may probe this adapter, holding the port meanwhile; this line in a file of /etc/udev/rules.d keeps it away (then plug the adapter in again):</source>
        <translation>警告: ModemManager 正在运行，可能会探测此适配器并在此期间占用端口；将下面这行写入 /etc/udev/rules.d 中的文件即可避免 (然后重新插入适配器):</translation>
    </message>
    <message>
        <source>warning: brltty&apos;s udev rules ({RULES}) claim this adapter for a braille display; where none is used:</source>
        <translation>警告: brltty 的 udev 规则 ({RULES}) 会将此适配器当作盲文显示器占用；若本机不用盲文显示器:</translation>
    </message>
</context>
<context>
    <name>PosixPassedOverReason</name>
    <message>
        <source>permission denied; the device belongs to the group {G}: add your user to it (sudo adduser {U} {G}) and log in again</source>
        <translation>没有权限，该设备属于 {G} 组，请将用户加入该组 (sudo adduser {U} {G}) 后重新登录</translation>
    </message>
    <message>
        <source>permission denied; the device belongs to the group {G} and you ({U}) are in that group; log out and in again</source>
        <translation>没有权限，该设备属于 {G} 组，您 ({U}) 已在该组中，请注销后重新登录</translation>
    </message>
    <message>
        <source>permission denied; you ({U}) are in the device&apos;s group {G}, but the device does not let that group read and write it</source>
        <translation>没有权限，您 ({U}) 已在该设备的 {G} 组中，但该设备不允许该组读写</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>busy; another program holds it (a modem manager, a braille driver or a terminal)</source>
        <translation>被占用，另一个程序正在使用它 (如调制解调器管理程序、盲文驱动程序或终端)</translation>
    </message>
    <message>
        <source>busy; held by {H}</source>
        <translation>被占用，正在使用它的程序：{H}</translation>
    </message>
    <message>
        <source>{P} (pid {N}, user {U})</source>
        <translation>{P} (进程 {N}，用户 {U})</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>busy; held by a process of another user</source>
        <translation>被占用，另一个用户的程序正在使用它</translation>
    </message>
    <message>
        <source>not a serial device</source>
        <translation>不是串口设备</translation>
    </message>
    <message>
        <source>could not be opened</source>
        <translation>无法打开</translation>
    </message>
</context>
<context>
    <name>RecordReport</name>
    <message>
        <source>starting</source>
        <translation>开始清除</translation>
    </message>
    <message>
        <source>cleared</source>
        <translation>已清除</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>清除失败</translation>
    </message>
    <message>
        <source>window</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>command line</source>
        <translation>命令行</translation>
    </message>
    <message>
        <source>version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>customer</source>
        <translation>客户</translation>
    </message>
    <message>
        <source>(own record)</source>
        <translation>(个人记录)</translation>
    </message>
    <message>
        <source>No line of the record of clears matches.</source>
        <translation>清除记录中没有符合的行。</translation>
    </message>
    <message>
        <source>this line cannot be read ({REASON}) and is passed over</source>
        <translation>无法读取此行 ({REASON})，已跳过</translation>
    </message>
    <message>
        <source>a quote out of place</source>
        <translation>引号位置错误</translation>
    </message>
    <message>
        <source>the file ends inside it</source>
        <translation>文件在此行中结束</translation>
    </message>
    <message>
        <source>{N} columns instead of 12 or 20</source>
        <translation>{N} 列而不是 12 或 20 列</translation>
    </message>
    <message>
        <source>its time is not an ISO 8601 time</source>
        <translation>时间不是 ISO 8601 时间</translation>
    </message>
    <message>
        <source>bytes that are not UTF-8</source>
        <translation>含有非 UTF-8 字节</translation>
    </message>
    <message>
        <source>not read: not a regular file (a device, FIFO, socket or folder, or a link out of its folder)</source>
        <translation>未读取：不是普通文件 (设备、管道、套接字、文件夹或指向其文件夹之外的链接)</translation>
    </message>
    <message>
        <source>could not be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>not cleared</source>
        <translation>未清除</translation>
    </message>
    <message>
        <source>read back</source>
        <translation>已读回核对</translation>
    </message>
    <message>
        <source>module confirmed</source>
        <translation>模组已确认</translation>
    </message>
    <message>
        <source>no outcome: the program ended before the module answered</source>
        <translation>无结果：程序在模组应答之前已结束</translation>
    </message>
    <message>
        <source>took {S} s</source>
        <translation>用时 {S} 秒</translation>
    </message>
    <message>
        <source>(its starting line is not in the record)</source>
        <translation>(记录中没有其开始行)</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>已中断</translation>
    </message>
</context>
<context>
    <name>UnansweredPorts</name>
    <message>
        <source>{PORTS}: no such device</source>
        <translation>{PORTS}: 没有此设备</translation>
    </message>
    <message>
        <source> to </source>
        <translation> 至 </translation>
    </message>
    <message>
        <source>{PORT}: no answer at any of the {ALL} line settings</source>
        <translation>{PORT}: 全部 {ALL} 种线路设置下均无应答</translation>
    </message>
    <message>
        <source>{PORT}: no answer at {N} of the {ALL} line settings; then it would not open any more</source>
        <translation>{PORT}: {ALL} 种线路设置中试了 {N} 种均无应答，之后无法再打开</translation>
    </message>
    <message>
        <source>Check that the module is powered and its cable is on one of these ports; a module found before is tried first at its last place.</source>
        <translation>请检查模组是否已通电，其线缆是否接在上述某个串口上；之前找到过的模组会先在其上次的位置尝试。</translation>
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
        <translation>已更改</translation>
    </message>
    <message>
        <source>removed</source>
        <translation>已删除</translation>
    </message>
    <message>
        <source>forged</source>
        <translation>伪造</translation>
    </message>
    <message>
        <source>no entry in the journal (added to the record, or written while no journal ran)</source>
        <translation>日志中没有对应的条目 (添加到记录中，或写入时没有运行日志)</translation>
    </message>
    <message>
        <source>differs from its journal entry in: {COLUMNS}</source>
        <translation>与其日志条目不同的列：{COLUMNS}</translation>
    </message>
    <message>
        <source>no line in the record (removed from it)</source>
        <translation>记录中没有对应的行 (已从记录中删除)</translation>
    </message>
    <message>
        <source>not sent by the tool&apos;s programs (expected {EXPECTED}) (forged)</source>
        <translation>不是本工具的程序发送的 (应为 {EXPECTED}) (伪造)</translation>
    </message>
    <message>
        <source>names the user {USER}, but journald saw user {UID} send it (forged)</source>
        <translation>条目写的用户是 {USER}，但 journald 记录的发送者是用户 {UID} (伪造)</translation>
    </message>
    <message>
        <source>not sent by the service {SERVICE}, which clears on this machine (expected {EXPECTED} as user {USER}) (forged)</source>
        <translation>不是本机负责清除的服务 {SERVICE} 发送的 (应为以用户 {USER} 运行的 {EXPECTED}) (伪造)</translation>
    </message>
    <message>
        <source>journald did not record which program sent it (the sender had ended): not counted as razidoziv&apos;s (forged)</source>
        <translation>journald 未记录发送此条目的程序 (发送者已结束)：不算作 razidoziv 的条目 (伪造)</translation>
    </message>
    <message>
        <source>record</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>journal</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>sent by pid {PID} ({COMM}, {EXE}), uid {UID}</source>
        <translation>发送者 pid {PID} ({COMM}, {EXE})，uid {UID}</translation>
    </message>
    <message>
        <source>entry {CURSOR}, boot {BOOT}</source>
        <translation>条目 {CURSOR}，启动 {BOOT}</translation>
    </message>
    <message>
        <source>The record matches the journal: {LINES} lines, each with its entry.</source>
        <translation>清除记录与日志一致：{LINES} 行，每行都有其日志条目。</translation>
    </message>
    <message>
        <source>The record does not match the journal: {LINES} lines, {ENTRIES} entries of the programs, {MATCHED} matching; {ADDED} added, {CHANGED} changed, {REMOVED} removed, {FORGED} forged.</source>
        <translation>清除记录与日志不一致：{LINES} 行，程序的日志条目 {ENTRIES} 条，一致 {MATCHED} 条；新增 {ADDED}，已更改 {CHANGED}，已删除 {REMOVED}，伪造 {FORGED}。</translation>
    </message>
    <message>
        <source>{N} lines of the record could not be read.</source>
        <translation>记录中有 {N} 行无法读取。</translation>
    </message>
    <message>
        <source>the journal could not be read ({ERROR}); nothing was verified</source>
        <translation>无法读取日志 ({ERROR})；未进行任何验证</translation>
    </message>
    <message>
        <source>this system&apos;s log does not record which program wrote an event: an event another program wrote under the programs&apos; source cannot be told from theirs</source>
        <translation>此系统的日志不记录事件由哪个程序写入：无法区分其他程序以本程序来源写入的事件</translation>
    </message>
    <message>
        <source>a record changed while it was being verified (rewritten meanwhile); nothing was verified</source>
        <translation>验证期间清除记录发生了变化 (被改写)；未进行任何验证</translation>
    </message>
</context>
<context>
    <name>Win32PassedOverReason</name>
    <message>
        <source>access denied; Windows does not let this user open the port: ask your administrator</source>
        <translation>拒绝访问，Windows 不允许此用户打开该端口，请联系管理员</translation>
    </message>
    <message>
        <source>in use; another program has the port open (a terminal program, a modem or synchronisation tool): close it and scan again</source>
        <translation>端口被占用，另一个程序正在使用该端口 (如终端程序、调制解调器或同步软件)，请关闭该程序后重新扫描</translation>
    </message>
    <message>
        <source>not a serial port</source>
        <translation>不是串口</translation>
    </message>
    <message>
        <source>could not be opened</source>
        <translation>无法打开</translation>
    </message>
</context>
</TS>
